// GameLayer: the one door through which players' requests reach the battle. Touches, keys and scripts
// all hand it a BattleCommand; the model applies it to the world between ticks (battlemodel::apply) or
// refuses it, and the screen shows what it did (the tower's look, the pause panel, the speed button) or
// logs why not. The undo is the screen's record of the last tower action (TowerUndo).
#include "battle/GameLayer.h"
#include "battle/WaveCall.h"
#include "battle/model/BattlePrices.h"
#include "battle/view/BattleTags.h"
#include "battle/view/TowerUndo.h"
#include "engine/log.h"

// Turns a command into a call of one handler by its kind and hands that handler's bool straight
// back, so the caller learns only whether the request went through. The undo runs on the world
// first, and its result is then read from commandEvents_ to bring the looks and the coin counter
// back in line. Refusals take the same route: the reason travels as a number in a Refused event,
// and logRefusal turns it into a sentence by command kind. Both readers therefore need
// commandEvents_ still to hold the events of the command in hand.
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
    // Reached only by a kind that no case names, since each case returns.
    eng::log("GameLayer: command %d is not one the battle knows", static_cast<int>(command.kind));
    return false;
}

// Answers false when there is no TowerUndo or the world turns the command down. The looks are
// touched only after the world has accepted, so a refused undo leaves the screen as it was.
bool GameLayer::undoLastAction() {
    if (!TowerUndo::current()) {
        eng::log("GameLayer: nothing to undo (this battle keeps no undo)");
        return false;
    }
    if (!applyToWorld(BattleCommand::undo()))
        return false;
    for (const BattleEvent& e : commandEvents_.list)
        if (e.kind == BattleEventKind::Undone)
            showUndone(e);
    return true;
}

// The undo the world did, shown: the tower's look as the world has it again, the coins pulsed.
void GameLayer::showUndone(const BattleEvent& e) {
    // A menu open on this tower would go on showing it as it was before the undo, so it is closed
    // before the look changes.
    if (state_.cur_sel_monId == e.unit)
        towerMenuDone();
    const auto action = static_cast<UndoAction>(e.value);
    // An undone build takes the look away, an undone upgrade redraws the level, and the remaining
    // case, a sale, makes a new look. The cast to void gives both branches of the conditional one
    // type, as showUnit returns a pointer and showLevel nothing. If the world has no such unit,
    // the look is left alone but the coins are still refreshed.
    if (action == UndoAction::Build)
        dropView(e.unit);
    else if (const BattleUnit* tower = unitById(e.unit))
        action == UndoAction::Upgrade ? showLevel(*tower) : static_cast<void>(showUnit(*tower));
    eng::log("GameLayer: %s of tower %d undone, %d coins", TowerUndo::actionName(action), e.unit,
             world_.money);
    doValue(true, battletag::kMoneyLabel);
}

// With no action on record, the log tells how the last one ended; with one still on record, only
// that it can't be undone now.
void GameLayer::logUndoRefusal() const {
    const BattleUndo& u = world_.undo;
    eng::log("GameLayer: nothing to undo (%s)",
             u.action == UndoAction::None ? TowerUndo::endName(u.ended) : "not now");
}

namespace {
// The price and coins matter only to TooDear. Any reason without its own case is logged as paused
// or over, so a new build refusal needs a case here.
void logBuildRefusal(const BattleCommand& c, BattleRefusal why, int price, int coins) {
    switch (why) {
    case BattleRefusal::NoSuchKind:
        eng::log("GameLayer: build refused: there is no tower kind %d", c.towerKind);
        break;
    case BattleRefusal::Unbuildable:
        eng::log("GameLayer: build refused: nothing may be built on cell (%d, %d)", c.col, c.row);
        break;
    case BattleRefusal::CellTaken:
        eng::log("GameLayer: build refused: cell (%d, %d) already holds a tower", c.col, c.row);
        break;
    case BattleRefusal::TooDear:
        eng::log("GameLayer: build refused: a tower of kind %d costs %d, there are %d coins", c.towerKind,
                 price, coins);
        break;
    default:
        eng::log("GameLayer: build refused: the battle is paused or over");
        break;
    }
}

// Shared by upgrades and sales, with `what` as the word logged. Reasons not listed fall through to
// the missing tower message.
void logTowerRefusal(const char* what, const BattleCommand& c, BattleRefusal why, int cost, int coins) {
    switch (why) {
    case BattleRefusal::Paused:
        eng::log("GameLayer: %s refused: the battle is paused", what);
        break;
    case BattleRefusal::TopLevel:
        eng::log("GameLayer: %s refused: tower %d is at the top level", what, c.unitId);
        break;
    case BattleRefusal::TooDear:
        eng::log("GameLayer: %s refused: it costs %d, there are %d coins", what, cost, coins);
        break;
    default:
        eng::log("GameLayer: %s refused: there is no tower %d", what, c.unitId);
        break;
    }
}
} // namespace

void GameLayer::logRefusal(const BattleCommand& c) const {
    // This starting value stands when no Refused event is found, and sends the helpers to their
    // default messages. With several such events the last one counts.
    BattleRefusal why = BattleRefusal::NothingToUndo;
    for (const BattleEvent& e : commandEvents_.list)
        if (e.kind == BattleEventKind::Refused)
            why = static_cast<BattleRefusal>(e.other);
    // May be null, as when the id names no unit; the upgrade price below is then given as 0.
    const BattleUnit* tower = unitById(c.unitId);
    switch (c.kind) {
    case BattleCommandKind::Build:
        logBuildRefusal(c, why, rules::buildPrice(c.towerKind, setup_.discount), world_.money);
        break;
    case BattleCommandKind::Upgrade:
        logTowerRefusal("upgrade", c, why,
                        tower ? rules::upgradePrice(tower->price, tower->level, setup_.discount) : 0,
                        world_.money);
        break;
    case BattleCommandKind::Sell:
        logTowerRefusal("sale", c, why, 0, world_.money);
        break;
    case BattleCommandKind::Pause:
        eng::log("GameLayer: pause refused: the battle is already paused");
        break;
    case BattleCommandKind::Resume:
        eng::log("GameLayer: resume refused: the battle is not paused");
        break;
    case BattleCommandKind::Speed:
        // The speeds in this message are written out, so it must change along with kMaxSpeed.
        if (why == BattleRefusal::NoSuchSpeed)
            eng::log("GameLayer: speed %d is not one of 1, 2, 3", c.speed);
        else
            eng::log("GameLayer: the speed stays x%d while the battle is paused", speed_);
        break;
    case BattleCommandKind::Undo:
        logUndoRefusal();
        break;
    default:
        eng::log("GameLayer: the battle refuses command %s", battleCommandName(c.kind));
        break;
    }
}

// Makes no BattleCommand; the result of wavecall is handed back unchanged.
int GameLayer::callWaveEarly() {
    return wavecall::callEarly();
}
