// GameLayer: touches on the battlefield. A drag pans the map (kept on screen); a tap chooses the cell
// under the finger and opens the build strip over an empty buildable cell or the tower menu over a
// tower; any tap while one is open closes it.
#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label_atlas.h"
#include "engine/texture.h"
#include "engine/touch.h"
#include "state/GameValue.h"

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

bool GameLayer::onTouchBegan(eng::Touch*) {
    haseMoved = false;
    return true;
}

void GameLayer::onTouchMoved(eng::Touch* touch) {
    if (inSys || isInGameEnd || !main)
        return;
    main->setPosition(main->getPosition() + touch->getDelta());
    limitMain();
}

void GameLayer::onTouchCancelled(eng::Touch*) {}

void GameLayer::onTouchEnded(eng::Touch* touch) {
    if (teach_state == 2) {
        teach_state = -1;
        sp_teach->setVisible(false);
    }
    if (inSys || isInGameEnd || !main)
        return;
    if (rules::isDrag(touch->getStartLocation(), touch->getLocation()))
        haseMoved = true;
    if (haseMoved)
        return;

    eng::Vec2 q = getCorrectPos(getPointInMain(touch->getLocation()));
    eng::Vec2 v = getPointInView(q);
    if (isInLan) {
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
    isInLan = true;
    for (Monster* m : *mon_Array) {
        if (m->isTower && m->body->getPosition() == q) {
            openTowerMenu(m, q);
            return;
        }
    }
    openBuildStrip(q, v);
    if (teach_state == 0) {
        teach_state = 1;
        sp_teach->setVisible(false);
    }
}

void GameLayer::openBuildStrip(eng::Vec2 q, eng::Vec2 v) {
    eng::Size win = eng::Director::instance().getWinSize();
    if (eng::Node* cursor = tmx_map->getChildByTag(105)) {
        cursor->setPosition(q);
        cursor->setVisible(true);
    }
    float x = rules::stripX(v.x, sp_lan->getContentSize().width, win.width);
    sp_lan->stopAllActions();
    sp_lan->setPosition(x, win.height + 100);
    sp_lan->runAction(eng::EaseBounceOut::create(
        eng::MoveTo::create(0.5f, eng::Vec2(x, v.y + static_cast<float>(oneh) + 20))));
}

void GameLayer::closePopups() {
    eng::Size win = eng::Director::instance().getWinSize();
    isInLan = false;
    sp_lan->stopAllActions();
    sp_lan->runAction(eng::MoveTo::create(0.2f, eng::Vec2(sp_lan->getPositionX(), win.height + 100)));
    if (eng::Node* cursor = tmx_map->getChildByTag(105))
        cursor->setVisible(false);
    hideTowerMenu();
}

void GameLayer::hideTowerMenu() {
    layer_sheng->setVisible(false);
    if (eng::Node* circle = tmx_map->getChildByTag(10))
        circle->setVisible(false);
}

void GameLayer::openTowerMenu(Monster* t, eng::Vec2 q) {
    GameValue* value = GameValue::shareGameValue();
    eng::Size win = eng::Director::instance().getWinSize();
    cur_sel_monId = t->mId;
    if (eng::Node* circle = tmx_map->getChildByTag(10)) {
        circle->setPosition(q);
        circle->setScale(0.1f);
        circle->setVisible(true);
        circle->stopAllActions();
        circle->runAction(eng::ScaleTo::create(0.2f, static_cast<float>(t->range) / 100));
    }
    layer_sheng->setPosition(q);
    layer_sheng->setVisible(true);

    eng::Rect r = rules::menuLayoutRect(main->getPosition(), main->getContentSize().height,
                                        tmx_map->getPositionY(), win.width, win.height);
    int layout = rules::menuLayout(q, r);
    int values[2] = {rules::sellValue(t->price, t->level),
                     rules::upgradePrice(t->price, t->level, value->openMagic[2])};
    eng::Vec2 offsets[2] = {rules::sellOffset(layout), rules::upgradeOffset(layout)};
    for (int b = 0; b < 2; ++b) {
        eng::Node* button = layer_sheng->getChildByTag(b);
        if (!button)
            continue;
        auto* label = dynamic_cast<eng::LabelAtlas*>(button->getChildByTag(1));
        if (!label) {
            label = eng::LabelAtlas::create(number(values[b]), "game/num0.png", 12, 20, '0');
            if (label) {
                label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                label->setPosition(button->getContentSize().width / 2, label->getContentSize().height + 5);
                button->addChild(label, 0, 1);
            }
        }
        if (label)
            label->setString(number(values[b]));
        button->setPosition(offsets[b]);
        button->setScale(0.1f);
        button->stopAllActions();
        button->runAction(eng::ScaleTo::create(0.2f, 1));
        if (b == 1)
            button->setVisible(t->level != 3);
    }
}

void GameLayer::limitMain() {
    if (!main)
        return;
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Vec2 p = main->getPosition();
    eng::Size m = main->getContentSize();
    // A picture narrower than the screen stays right-aligned and one lower than the screen top-aligned;
    // the two edge rules alone would move such a picture back and forth on alternate calls.
    if (m.width <= win.width || p.x + m.width < win.width)
        p.x = win.width - m.width;
    else if (p.x > 0)
        p.x = 0;
    if (m.height <= win.height || p.y < win.height)
        p.y = win.height;
    else if (p.y - m.height > 0)
        p.y = m.height;
    main->setPosition(p);
}
