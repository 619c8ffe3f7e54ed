// GameLayer: the tower actions: building on the chosen cell (the build icons, and scripted play),
// upgrading and selling the tower whose menu is open, and the upgrade shop.
#include "battle/BattleRules.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/TowerUndo.h"
#include "battle/model/BattlePath.h"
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
// the coins it leaves paid back. False when the model refuses it.
bool GameLayer::applyToWorld(const BattleCommand& command) {
    takePurse();
    refreshSetup();
    commandEvents_.clear();
    const bool done = battlemodel::apply(world_, command, setup_, commandEvents_);
    payPurse();
    return done;
}

void GameLayer::buildTowerAtCursor(int kind, int col, int row) {
    const int coinsBefore = world_.money;
    if (!applyToWorld(BattleCommand::build(kind, col, row))) {
        eng::log("GameLayer: build refused: the battle's rules refuse a tower of kind %d on cell (%d, %d)",
                 kind, col, row);
        return;
    }
    const BattleUnit& tower = world_.units.back();
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kBuild);

    eng::Size win = eng::Director::instance().getWinSize();
    state_.isInLan = false;
    // A drop-in still under way would bring the strip back once the short move up is over.
    sp_lan->stopAllActions();
    sp_lan->runAction(eng::MoveTo::create(0.2f, eng::Vec2(sp_lan->getPositionX(), win.height + 100)));
    if (eng::Node* cursor = tmx_map->getChildByTag(battletag::kCursor))
        cursor->setVisible(false);

    Monster* view = showUnit(tower);
    runCCBI_Hit(view->body->getPosition() + eng::Vec2(0, -37), "game/siwangxiaoguo");
    TowerUndo::built(tower, coinsBefore - world_.money);

    if (state_.teach_state == 1) {
        state_.teach_state = 2;
        sp_teach->setPosition(sp_lan->getPosition());
        sp_teach->setVisible(true);
        if (auto* text = dynamic_cast<eng::Label*>(sp_teach->getChildByTag(battletag::kHintText)))
            text->setString(Game::getStringFromRes("teach1"));
    }
}

bool GameLayer::buildAt(int kind, int col, int row) {
    GameValue* value = GameValue::shareGameValue();
    if (kind < 0 || kind >= kTowerKinds) {
        eng::log("GameLayer: build refused: there is no tower kind %d", kind);
        return false;
    }
    if (isBlockedTile(col, 9 - row)) {
        eng::log("GameLayer: build refused: nothing may be built on cell (%d, %d)", col, row);
        return false;
    }
    const BattlePoint centre = rules::cellPoint({col, row});
    for (const BattleUnit& u : world_.units) {
        if (u.isTower && u.pos == centre) {
            eng::log("GameLayer: build refused: cell (%d, %d) already holds a tower", col, row);
            return false;
        }
    }
    int price = rules::buildPrice(kind, value->openMagic[2]);
    if (value->money < price) {
        eng::log("GameLayer: build refused: a tower of kind %d costs %d, there are %d coins", kind, price,
                 value->money);
        return false;
    }
    if (state_.inSys || state_.isInGameEnd) {
        eng::log("GameLayer: build refused: the battle is paused or over");
        return false;
    }
    if (eng::Node* cursor = tmx_map->getChildByTag(battletag::kCursor))
        cursor->setPosition(centre.x, centre.y);
    buildTowerAtCursor(kind, col, row);
    return true;
}

void GameLayer::pressIcon(eng::Ref* sender) {
    input_.pressBuildIcon(sender);
}

void GameLayer::pressSheng(eng::Ref*) {
    input_.pressUpgrade();
}

bool GameLayer::upgradeTower(int unitId) {
    if (state_.inSys) {
        // the tower menu stays under the pause panel; the frozen battle is not changed
        eng::log("GameLayer: upgrade refused: the battle is paused");
        return false;
    }
    const BattleUnit* t = unitById(unitId);
    if (!t || !t->isTower) {
        eng::log("GameLayer: upgrade refused: there is no tower %d", unitId);
        return false;
    }
    GameValue* value = GameValue::shareGameValue();
    if (t->level >= 3) {
        eng::log("GameLayer: upgrade refused: tower %d is at the top level", unitId);
        return false;
    }
    int cost = rules::upgradePrice(t->price, t->level, value->openMagic[2]);
    if (value->money < cost) {
        eng::log("GameLayer: upgrade refused: it costs %d, there are %d coins", cost, value->money);
        return false;
    }
    runCCBI_Hit(eng::Vec2(t->pos.x, t->pos.y) + eng::Vec2(0, -37), "game/siwangxiaoguo");
    TowerUndo::beforeUpgrade(*t);
    const int coinsBefore = value->money;
    if (!applyToWorld(BattleCommand::upgrade(unitId))) {
        eng::log("GameLayer: upgrade refused: the battle's rules refuse it for tower %d", unitId);
        return false;
    }
    const BattleUnit& upgraded = *unitById(unitId);
    showLevel(upgraded);
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kUpgrade);
    TowerUndo::upgraded(upgraded, coinsBefore - value->money);
    return true;
}

void GameLayer::pressChai(eng::Ref*) {
    input_.pressSell();
}

bool GameLayer::sellTower(int unitId) {
    if (state_.inSys) {
        eng::log("GameLayer: sale refused: the battle is paused");
        return false;
    }
    const BattleUnit* t = unitById(unitId);
    if (!t || !t->isTower) {
        eng::log("GameLayer: sale refused: there is no tower %d", unitId);
        return false;
    }
    const GameValue* value = GameValue::shareGameValue();
    TowerUndo::beforeSale(*t);
    const eng::Vec2 at(t->pos.x, t->pos.y);
    const int moneyBefore = value->money;
    if (!applyToWorld(BattleCommand::sell(unitId))) {
        eng::log("GameLayer: sale refused: the battle's rules refuse it for tower %d", unitId);
        return false;
    }
    doValue(true, battletag::kMoneyLabel);
    GameSounds::play(GameSounds::kSell);
    runCCBI_Hit(at + eng::Vec2(0, -37), "game/siwangxiaoguo");
    dropView(unitId);
    TowerUndo::sold(value->money - moneyBefore);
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
