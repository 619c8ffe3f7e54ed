// GameLayer: touches on the battlefield. A drag pans the map (kept on screen); a tap chooses the cell
// under the finger and opens the build strip over an empty buildable cell or the tower menu over a
// tower; any tap while one is open closes it.
#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/UpgradePreview.h"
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
    // A touch that starts on the HUD's bars is the HUD's: it neither pans nor chooses the cell beneath.
    if (touch && touchOnHud(touch->getLocation()))
        return false;
    state_.haseMoved = false;
    return true;
}

void GameLayer::onTouchMoved(eng::Touch* touch) {
    if (state_.inSys || state_.isInGameEnd || !main)
        return;
    main->setPosition(main->getPosition() + touch->getDelta());
    limitMain();
}

void GameLayer::onTouchCancelled(eng::Touch*) {}

void GameLayer::onTouchEnded(eng::Touch* touch) {
    if (state_.teach_state == 2) {
        state_.teach_state = -1;
        sp_teach->setVisible(false);
    }
    if (state_.inSys || state_.isInGameEnd || !main)
        return;
    if (rules::isDrag(touch->getStartLocation(), touch->getLocation()))
        state_.haseMoved = true;
    if (state_.haseMoved)
        return;

    eng::Vec2 q = getCorrectPos(getPointInMain(touch->getLocation()));
    eng::Vec2 v = getPointInView(q);
    if (state_.isInLan) {
        closePopups();
        return;
    }
    if (eng::TileMapLayer* blocked = tmx_map->layerNamed("layer_0")) {
        if (eng::Texture2D* texture = blocked->getTexture())
            texture->setAntiAliasTexParameters();
    }
    MapCellPos tile = getPosInTiled(q);
    if (isBlockedTile(tile.col, tile.row))
        return;
    state_.isInLan = true;
    for (Monster* m : *mon_Array) {
        if (m->isTower && m->body->getPosition() == q) {
            openTowerMenu(m, q);
            return;
        }
    }
    openBuildStrip(q, v);
    if (state_.teach_state == 0) {
        state_.teach_state = 1;
        sp_teach->setVisible(false);
    }
}

void GameLayer::openBuildStrip(eng::Vec2 q, eng::Vec2 v) {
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
    state_.isInLan = false;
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

void GameLayer::openTowerMenu(Monster* t, eng::Vec2 q) {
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

// The picture keeps covering the visible rectangle: every part of the map it shows can be panned into
// view, and no further (on an uncropped frame the visible rectangle is the whole screen).
void GameLayer::limitMain() {
    if (!main)
        return;
    const eng::Rect screen = eng::visibleRect();
    eng::Vec2 p = main->getPosition();
    eng::Size m = main->getContentSize();
    // A picture narrower than the visible part stays right-aligned and one lower top-aligned; the two edge
    // rules alone would move such a picture back and forth on alternate calls.
    if (m.width <= screen.size.width || p.x + m.width < screen.maxX())
        p.x = screen.maxX() - m.width;
    else if (p.x > screen.minX())
        p.x = screen.minX();
    if (m.height <= screen.size.height || p.y < screen.maxY())
        p.y = screen.maxY();
    else if (p.y - m.height > screen.minY())
        p.y = m.height + screen.minY();
    main->setPosition(p);
}
