// GameLayer: the battlefield's touches, forwarded to the input (battle/input/BattleInput), and what the
// input asks of the screen: the map panned within its limits, the cell under a finger, the build strip
// and the tower menu (layouts, range circle, value labels).
#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/input/MapPan.h"
#include "battle/view/BattleTags.h"
#include "battle/view/UpgradePreview.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/touch.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"

eng::Vec2 GameLayer::getPointInMain(eng::Vec2 p) const {
    return rules::pointInMain(p, main->getPosition(), main->getContentSize().height, tmx_map->getPositionY());
}

eng::Vec2 GameLayer::getPointInView(eng::Vec2 q) const {
    return rules::pointInView(q, main->getPosition(), main->getContentSize().height, tmx_map->getPositionY());
}

eng::Vec2 GameLayer::getCorrectPos(eng::Vec2 q) const {
    return rules::correctPos(q);
}

MapCellPos GameLayer::getPosInTiled(eng::Vec2 q) const {
    MapCell cell = rules::posInTiled(q);
    return {cell.col, cell.row};
}

bool GameLayer::onTouchBegan(eng::Touch* touch) {
    return touch && input_.touchBegan(touch->getLocation());
}

void GameLayer::onTouchMoved(eng::Touch* touch) {
    if (touch)
        input_.touchMoved(touch->getDelta());
}

void GameLayer::onTouchCancelled(eng::Touch*) {}

void GameLayer::onTouchEnded(eng::Touch* touch) {
    if (touch)
        input_.touchEnded(touch->getStartLocation(), touch->getLocation());
}

void GameLayer::panMap(eng::Vec2 delta) {
    if (!main)
        return;
    main->setPosition(main->getPosition() + delta);
    limitMain();
}

std::optional<TouchedCell> GameLayer::cellAt(eng::Vec2 screenPoint) const {
    if (!main || !tmx_map)
        return std::nullopt;
    const eng::Vec2 q = getCorrectPos(getPointInMain(screenPoint));
    const MapCellPos tile = getPosInTiled(q);
    return TouchedCell{q, getPointInView(q), MapCell{tile.col, tile.row}};
}

int GameLayer::towerAt(eng::Vec2 onMap) const {
    for (const BattleUnit& m : world_.units)
        if (m.isTower && eng::Vec2(m.pos.x, m.pos.y) == onMap)
            return m.mId;
    return -1;
}

void GameLayer::hideHint() {
    sp_teach->setVisible(false);
}

void GameLayer::pushScreen(int sceneId) {
    Game::shareGame()->runWithSceneId(sceneId, SceneSwitch::Push);
}

void GameLayer::openBuildStrip(const TouchedCell& cell) {
    const eng::Vec2 q = cell.onMap, v = cell.onScreen;
    eng::Size win = eng::Director::instance().getWinSize();
    const eng::Rect screen = eng::visibleRect();
    if (eng::Node* cursor = tmx_map->getChildByTag(battletag::kCursor)) {
        cursor->setPosition(q);
        cursor->setVisible(true);
    }
    // Kept wholly inside what is visible on both axes: a cell under the HUD gets its strip below it.
    float x = rules::stripX(v.x, sp_lan->getContentSize().width, screen);
    float y = rules::stripY(v.y, sp_lan->getContentSize().height, screen);
    sp_lan->stopAllActions();
    sp_lan->setPosition(x, win.height + 100);
    sp_lan->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(0.5f, eng::Vec2(x, y))));
}

void GameLayer::closePopups() {
    eng::Size win = eng::Director::instance().getWinSize();
    sp_lan->stopAllActions();
    sp_lan->runAction(eng::MoveTo::create(0.2f, eng::Vec2(sp_lan->getPositionX(), win.height + 100)));
    if (eng::Node* cursor = tmx_map->getChildByTag(battletag::kCursor))
        cursor->setVisible(false);
    hideTowerMenu();
}

void GameLayer::hideTowerMenu() {
    towerMenu_.hide();
    UpgradePreview::towerMenuClosed();
}

void GameLayer::openTowerMenu(int towerId, eng::Vec2 q) {
    const BattleUnit* t = unitById(towerId);
    if (!t)
        return;
    const GameValue* value = GameValue::shareGameValue();
    state_.cur_sel_monId = t->mId;
    const eng::Rect screen = eng::visibleRect();
    const int layout =
        rules::menuLayout(q, rules::menuLayoutRect(main->getPosition(), main->getContentSize().height,
                                                   tmx_map->getPositionY(), screen));
    TowerMenuLook look;
    look.at = q;
    look.range = static_cast<float>(t->range);
    look.values[battletag::kSellButton] = rules::sellValue(t->price, t->level);
    look.values[battletag::kUpgradeButton] = rules::upgradePrice(t->price, t->level, value->openMagic[2]);
    look.offsets[battletag::kSellButton] = rules::sellOffset(layout);
    look.offsets[battletag::kUpgradeButton] = rules::upgradeOffset(layout);
    look.canUpgrade = t->level != 3;
    towerMenu_.show(look);
    // The layouts turn the buttons away from a near edge, yet a tower on the top or bottom row, or on a
    // cell partly past a side edge, would still have one cut off: the menu moves until its shown buttons fit.
    eng::Rect box;
    if (towerMenu_.shownButtonsBox(box))
        towerMenu_.shiftBy({rules::shiftInsideX(box, screen), rules::shiftInsideY(box, screen)});
    UpgradePreview::towerMenuOpened(t);
}

void GameLayer::limitMain() {
    if (!main)
        return;
    // The picture's foot under it counts as picture: the map's bottom row can be panned wholly into view.
    eng::Size picture = main->getContentSize();
    if (const eng::Node* foot = main->getChildByTag(battletag::kPictureFoot))
        picture.height += foot->getContentSize().height;
    main->setPosition(keepPictureCovering(main->getPosition(), picture, eng::visibleRect()));
}
