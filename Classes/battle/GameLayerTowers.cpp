// GameLayer: the tower actions: building on the chosen cell (the build icons, and scripted play),
// upgrading and selling the tower whose menu is open, and the upgrade shop.
#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/BattlePath.h"
#include "battle/view/BattleTags.h"
#include "battle/view/Monster.h"
#include "battle/view/TowerUndo.h"
#include "core/Game.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "state/GameValue.h"

bool GameLayer::isBlockedTile(int col, int row) const {
    if (!tmx_map)
        return true;
    eng::Size grid = tmx_map->getMapSize();
    if (col < 0 || row < 0 || col >= static_cast<int>(grid.width) || row >= static_cast<int>(grid.height))
        return true;
    // The path is never a place to build, whatever the map's blocked layer holds (or lacks). Tile rows
    // count from the top of the ten rows, the path's from the bottom.
    if (rules::onPath(GameValue::shareGameValue()->curStage, MapCell{col, 9 - row},
                      static_cast<int>(grid.width), 10))
        return true;
    eng::TileMapLayer* blocked = tmx_map->layerNamed("layer_0");
    return blocked && blocked->tileGIDAt(col, row) != 0;
}

// A command for the model between ticks: the coins it pays from and the shop's items as they are now,
// the coins it leaves paid back. False when the model refuses it (its reason logged).
bool GameLayer::applyToWorld(const BattleCommand& command) {
    takePurse();
    refreshSetup();
    commandEvents_.clear();
    const bool done = battlemodel::apply(world_, command, setup_, commandEvents_);
    payPurse();
    if (!done)
        logRefusal(command);
    return done;
}

// A tower built: paid, the strip closed, its look with the build's puff, the tutorial's next hint.
void GameLayer::showBuilt(const BattleUnit& tower) {
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kBuild);
    eng::Size win = eng::Director::instance().getWinSize();
    state_.isInLan = false;
    // A drop-in still under way would bring the strip back once the short move up is over.
    sp_lan->stopAllActions();
    sp_lan->runAction(eng::MoveTo::create(0.2f, eng::Vec2(sp_lan->getPositionX(), win.height + 100)));
    if (eng::Node* cursor = tmx_map->getChildByTag(battletag::kCursor)) {
        cursor->setPosition(tower.pos.x, tower.pos.y);
        cursor->setVisible(false);
    }
    Monster* view = showUnit(tower);
    runCCBI_Hit(view->body->getPosition() + eng::Vec2(0, -37), "game/siwangxiaoguo");
    if (state_.teach_state == 1) {
        state_.teach_state = 2;
        sp_teach->setPosition(sp_lan->getPosition());
        sp_teach->setVisible(true);
        if (auto* text = dynamic_cast<eng::Label*>(sp_teach->getChildByTag(battletag::kHintText)))
            text->setString(Game::getStringFromRes("teach1"));
    }
}

bool GameLayer::buildAt(int kind, int col, int row) {
    if (!applyToWorld(BattleCommand::build(kind, col, row)))
        return false;
    showBuilt(world_.units.back());
    return true;
}

void GameLayer::pressIcon(eng::Ref* sender) {
    input_.pressBuildIcon(sender);
}

void GameLayer::pressSheng(eng::Ref*) {
    input_.pressUpgrade();
}

bool GameLayer::upgradeTower(int unitId) {
    if (!applyToWorld(BattleCommand::upgrade(unitId)))
        return false; // (while paused the tower menu stays under the pause panel, the battle unchanged)
    const BattleUnit& upgraded = *unitById(unitId);
    runCCBI_Hit(eng::Vec2(upgraded.pos.x, upgraded.pos.y) + eng::Vec2(0, -37), "game/siwangxiaoguo");
    showLevel(upgraded);
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kUpgrade);
    return true;
}

void GameLayer::pressChai(eng::Ref*) {
    input_.pressSell();
}

bool GameLayer::sellTower(int unitId) {
    const BattleUnit* t = unitById(unitId);
    const BattlePoint at = t ? t->pos : BattlePoint{};
    if (!applyToWorld(BattleCommand::sell(unitId)))
        return false;
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kSell);
    runCCBI_Hit(eng::Vec2(at.x, at.y) + eng::Vec2(0, -37), "game/siwangxiaoguo");
    dropView(unitId);
    return true;
}

void GameLayer::towerMenuDone() {
    // The menu did its work and is gone: no popup is open any more, so the next tap on the map chooses a
    // cell instead of only closing a popup nobody sees.
    hideTowerMenu();
    state_.isInLan = false;
}

void GameLayer::pressShang(eng::Ref*) {
    input_.pressShop();
}
