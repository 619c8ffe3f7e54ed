// GameLayer: the battlefield's touches, forwarded to the input (battle/input/BattleInput), and what the
// input asks of the screen: the map panned within its limits, the cell under a finger, the build strip
// and the tower menu (layouts, range circle, value labels).
#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/UpgradePreview.h"
#include "battle/input/MapPan.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label_atlas.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"

#include <algorithm>

namespace {
std::string number(int value) {
    return std::to_string(value);
}
} // namespace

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
    for (const Monster* m : units_)
        if (m->isTower && m->body->getPosition() == onMap)
            return m->mId;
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
    layer_sheng->setVisible(false);
    if (eng::Node* circle = tmx_map->getChildByTag(battletag::kRangeCircle))
        circle->setVisible(false);
    UpgradePreview::towerMenuClosed();
}

void GameLayer::openTowerMenu(int towerId, eng::Vec2 q) {
    Monster* t = getMonsterById(towerId);
    if (!t)
        return;
    GameValue* value = GameValue::shareGameValue();
    state_.cur_sel_monId = t->mId;
    if (eng::Node* circle = tmx_map->getChildByTag(battletag::kRangeCircle)) {
        circle->setPosition(q);
        circle->setScale(0.1f);
        circle->setVisible(true);
        circle->stopAllActions();
        circle->runAction(eng::ScaleTo::create(0.2f, static_cast<float>(t->range) / 100));
    }
    layer_sheng->setPosition(q);
    layer_sheng->setVisible(true);

    const eng::Rect screen = eng::visibleRect();
    eng::Rect r = rules::menuLayoutRect(main->getPosition(), main->getContentSize().height,
                                        tmx_map->getPositionY(), screen);
    int layout = rules::menuLayout(q, r);
    int values[2] = {rules::sellValue(t->price, t->level),
                     rules::upgradePrice(t->price, t->level, value->openMagic[2])};
    eng::Vec2 offsets[2] = {rules::sellOffset(layout), rules::upgradeOffset(layout)};
    for (int b = 0; b < 2; ++b) {
        eng::Node* button = layer_sheng->getChildByTag(b);
        if (!button)
            continue;
        auto* label = dynamic_cast<eng::LabelAtlas*>(button->getChildByTag(battletag::kButtonValue));
        if (!label) {
            label = eng::LabelAtlas::create(number(values[b]), "game/num0.png", 12, 20, '0');
            if (label) {
                label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                label->setPosition(button->getContentSize().width / 2, label->getContentSize().height + 5);
                button->addChild(label, 0, battletag::kButtonValue);
            }
        }
        if (label)
            label->setString(number(values[b]));
        button->setPosition(offsets[b]);
        button->setScale(0.1f);
        button->stopAllActions();
        button->runAction(eng::ScaleTo::create(0.2f, 1));
        if (b == battletag::kUpgradeButton)
            button->setVisible(t->level != 3);
    }
    keepTowerMenuOnScreen(screen);
    UpgradePreview::towerMenuOpened(t);
}

// The layouts keep the buttons inside the screen sideways; a tower on the top or bottom row would still
// have one above or below the screen, so the menu moves up or down until its shown buttons fit.
void GameLayer::keepTowerMenuOnScreen(const eng::Rect& screen) {
    bool any = false;
    eng::Rect box;
    for (int b = 0; b < 2; ++b) {
        eng::Node* button = layer_sheng->getChildByTag(b);
        if (!button || !button->isVisible())
            continue;
        // Where the button ends once its growing animation is over (scale 1).
        const eng::Size size = button->getContentSize();
        const eng::Vec2 centre = layer_sheng->convertToWorldSpace(button->getPosition());
        const eng::Vec2 anchor = button->getAnchorPoint();
        const eng::Rect own(centre.x - size.width * anchor.x, centre.y - size.height * anchor.y, size.width,
                            size.height);
        if (!any) {
            box = own;
            any = true;
        } else {
            const float lo = std::min(box.minY(), own.minY());
            const float hi = std::max(box.maxY(), own.maxY());
            box = eng::Rect(box.minX(), lo, box.size.width, hi - lo);
        }
    }
    if (any)
        layer_sheng->setPositionY(layer_sheng->getPositionY() + rules::shiftInsideY(box, screen));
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
