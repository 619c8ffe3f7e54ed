// GameLayer: the members and handlers bound from "ccbi/changjing", the build strip's prices, and the
// buttons of the head-up display (build, sell, upgrade, shop, pause panel).
#include <cstdio>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/BattleTags.h"
#include "battle/view/Monster.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "state/GameValue.h"

namespace {
std::string number(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Draws a price from a strip of digit cells, 12 wide and 20 high, that starts at '0': a price of
// 120 takes three cells, 36 across. It doesn't return null, so callers place and add the label
// without a test.
eng::LabelAtlas* priceLabel(const char* strip, int price) {
    eng::LabelAtlas* label = eng::LabelAtlas::create(number(price), strip, 12, 20, '0');
    // An empty label still takes its place and its tag on the strip, so the code that looks prices
    // up by tag needs no special case.
    if (!label)
        label = eng::autoreleased(new eng::LabelAtlas()); // the strip is missing (logged)
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return label;
}
} // namespace

// Long: a flat table (each binding is one if).
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool GameLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    // The picture goes into boundMain_, not into main, which is the member the other methods read.
    ENG_BIND_MEMBER(this, "main", eng::Sprite, boundMain_);
    ENG_BIND_MEMBER(this, "sp_money", eng::Sprite, sp_money);
    ENG_BIND_MEMBER(this, "sp_bo", eng::Sprite, sp_bo);
    ENG_BIND_MEMBER(this, "sp_lan", eng::Sprite, sp_lan);
    ENG_BIND_MEMBER(this, "menu_lan", eng::Menu, menu_lan);
    ENG_BIND_MEMBER(this, "icon_0", eng::MenuItemImage, icon_0);
    ENG_BIND_MEMBER(this, "icon_1", eng::MenuItemImage, icon_1);
    ENG_BIND_MEMBER(this, "icon_2", eng::MenuItemImage, icon_2);
    ENG_BIND_MEMBER(this, "icon_3", eng::MenuItemImage, icon_3);
    ENG_BIND_MEMBER(this, "icon_4", eng::MenuItemImage, icon_4);
    ENG_BIND_MEMBER(this, "icon_5", eng::MenuItemImage, icon_5);
    ENG_BIND_MEMBER(this, "icon_6", eng::MenuItemImage, icon_6);
    ENG_BIND_MEMBER(this, "layer_sheng", eng::Layer, layer_sheng);
    ENG_BIND_MEMBER(this, "sys_bg", eng::Sprite, sys_bg);
    ENG_BIND_MEMBER(this, "sp_teach", eng::Sprite, sp_teach);
    ENG_BIND_MEMBER(this, "btn_speed", eng::MenuItemImage, btn_speed);
    // Reached when no row above took the name.
    return false;
}

eng::Handler GameLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press_icon", GameLayer::pressIcon);
    ENG_BIND_HANDLER(this, "press_chai", GameLayer::pressChai);
    ENG_BIND_HANDLER(this, "press_sheng", GameLayer::pressSheng);
    ENG_BIND_HANDLER(this, "press_shang", GameLayer::pressShang);
    ENG_BIND_HANDLER(this, "press_sys", GameLayer::pressSys);
    ENG_BIND_HANDLER(this, "press_sys_item", GameLayer::pressSysItem);
    ENG_BIND_HANDLER(this, "press_speed", GameLayer::pressSpeed);
    return nullptr;
}

// The list's order ties index i to "icon_i", and an index outside the strip gives null. It holds
// seven entries: a larger kTowerKinds would leave null pointers at its end, which the last line
// would follow. The caller gets a borrowed pointer; the member keeps the reference.
eng::MenuItemImage* GameLayer::icon(int i) const {
    const eng::RefPtr<eng::MenuItemImage>* icons[kTowerKinds] = {&icon_0, &icon_1, &icon_2, &icon_3,
                                                                 &icon_4, &icon_5, &icon_6};
    return i >= 0 && i < kTowerKinds ? icons[i]->get() : nullptr;
}

void GameLayer::standInForMissingMembers() {
    auto missing = [](const char* name, const char* kind) {
        eng::log("GameLayer: \"ccbi/changjing\" gives no %s \"%s\"; a hidden stand-in takes its place", kind,
                 name);
    };
    auto sprite = [&](eng::RefPtr<eng::Sprite>& member, const char* name, eng::Node* parent) {
        if (member)
            return;
        missing(name, "sprite");
        member = eng::Sprite::create();
        member->setVisible(false);
        parent->addChild(member);
    };
    // The order matters from here on: sp_lan must exist before menu_lan can hang from it, and
    // menu_lan before the icons can.
    sprite(boundMain_, "main", this);
    sprite(sp_money, "sp_money", this);
    sprite(sp_bo, "sp_bo", this);
    sprite(sp_lan, "sp_lan", this);
    sprite(sys_bg, "sys_bg", this);
    sprite(sp_teach, "sp_teach", this);
    if (!layer_sheng) {
        missing("layer_sheng", "layer");
        layer_sheng = eng::Layer::create();
        addChild(layer_sheng);
    }
    if (!menu_lan) {
        missing("menu_lan", "menu");
        menu_lan = eng::Menu::create();
        menu_lan->setVisible(false);
        sp_lan->addChild(menu_lan);
    }
    eng::RefPtr<eng::MenuItemImage>* icons[kTowerKinds] = {&icon_0, &icon_1, &icon_2, &icon_3,
                                                           &icon_4, &icon_5, &icon_6};
    for (int i = 0; i < kTowerKinds; ++i) {
        if (*icons[i])
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "icon_%d", i);
        missing(name, "menu item");
        *icons[i] = eng::createNode<eng::MenuItemImage>();
        (*icons[i])->setTag(i);
        (*icons[i])->setVisible(false);
        menu_lan->addChild(*icons[i]);
    }
}

// Hangs two price labels under each icon, one for when the coins suffice and one for when they
// don't. Nothing here removes an earlier pair, so a second call would stack another on top with
// the same tags.
void GameLayer::init_icon_need_money() {
    bool item2 = GameValue::shareGameValue()->openMagic[2];
    for (int i = 0; i < kTowerKinds; ++i) {
        eng::MenuItemImage* item = icon(i);
        int k = item->getTag();
        int price = rules::buildPrice(k, item2);
        eng::Vec2 at = item->getPosition();
        // The icon's position counts from its menu, but the labels hang from sp_lan, so the menu's
        // own offset is added. An icon at (50, 60) in a menu at (10, 0) puts its price at (60, 22)
        // after the drop of 38.
        if (item->getParent())
            at += item->getParent()->getPosition();
        at.y -= 38;
        eng::LabelAtlas* affordable = priceLabel("game/num0.png", price);
        eng::LabelAtlas* tooDear = priceLabel("game/num1.png", price);
        affordable->setPosition(at);
        tooDear->setPosition(at);
        // An icon tagged 3 gets labels 203 and 303.
        sp_lan->addChild(affordable, 0, k + 200);
        sp_lan->addChild(tooDear, 0, k + 300);
        // Only a starting state, whatever the coins are: update_Icon_Money makes the real choice.
        affordable->setVisible(true);
        tooDear->setVisible(false);
    }
}

// Prices are worked out again on each call, so a change in the coins or in openMagic[2] shows only
// after this has run.
void GameLayer::update_Icon_Money() {
    GameValue* value = GameValue::shareGameValue();
    for (int i = 0; i < kTowerKinds; ++i) {
        eng::MenuItemImage* item = icon(i);
        int k = item->getTag();
        int price = rules::buildPrice(k, value->openMagic[2]);
        auto* affordable =
            dynamic_cast<eng::LabelAtlas*>(sp_lan->getChildByTag(k + battletag::kAffordablePrice));
        auto* tooDear = dynamic_cast<eng::LabelAtlas*>(sp_lan->getChildByTag(k + battletag::kTooDearPrice));
        // Exact money is enough: 100 coins buy a tower of 100, and 99 grey it out.
        bool canPay = value->money >= price;
        if (affordable) {
            affordable->setString(number(price));
            affordable->setVisible(canPay);
        }
        if (tooDear) {
            tooDear->setString(number(price));
            tooDear->setVisible(!canPay);
        }
        // The icon follows the same test as the labels, so a price shown as too dear can't be
        // tapped.
        item->setEnabled(canPay);
    }
}
