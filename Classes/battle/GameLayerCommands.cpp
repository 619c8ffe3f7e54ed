// GameLayer: the one door through which players' requests reach the battle. Touches, keys and scripts
// all hand it a BattleCommand; it applies it between ticks by the battle's own paths (the build, the
// upgrade and sale, the pause panel, fast-forward, the undo).
#include "battle/GameLayer.h"
#include "battle/TowerUndo.h"
#include "engine/log.h"

bool GameLayer::apply(const BattleCommand& command) {
    switch (command.kind) {
    case BattleCommandKind::Build:
        return buildAt(command.towerKind, command.col, command.row);
    case BattleCommandKind::Upgrade:
        return upgradeTower(command.unitId);
    case BattleCommandKind::Sell:
        return sellTower(command.unitId);
    case BattleCommandKind::Pause:
        return pauseBattle();
    case BattleCommandKind::Resume:
        return resumeBattle();
    case BattleCommandKind::Leave:
        return leaveBattle();
    case BattleCommandKind::Speed:
        return setSpeed(command.speed);
    case BattleCommandKind::Undo:
        return undoLastAction();
    }
    eng::log("GameLayer: command %d is not one the battle knows", static_cast<int>(command.kind));
    return false;
}

bool GameLayer::undoLastAction() {
    TowerUndo* undo = TowerUndo::current();
    if (!undo) {
        eng::log("GameLayer: nothing to undo (this battle keeps no undo)");
        return false;
    }
    const bool undone = undo->undo();
    takePurse(); // the undo paid back or took its coins from the purse
    return undone;
}
