// TowerHoldCard: watches the build strip's icons at every step; the card hangs in the screen's visible
// rectangle beside the build strip, the circle on the map around the chosen cell.
#include "battle/view/TowerHoldCard.h"

#include <algorithm>
#include <string>

#include "battle/model/BattleState.h"
#include "battle/model/BattleTables.h"
#include "battle/view/BattlePlateHost.h"
#include "battle/view/BattleTags.h"
#include "core/Game.h"
#include "core/StateDump.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "engine/touch_dispatcher.h"
#include "engine/visible_rect.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"

namespace {
TowerHoldCard* g_current = nullptr;

// The 320 x 200 card keeps kMargin from the screen's edges and clear of the strip's icons (kStripHalf
// around an icon's middle).
constexpr float kCardW = 320, kCardH = 200, kMargin = 8, kStripHalf = 74;
constexpr float kPad = 16, kNameRoom = 200;
constexpr int kCardZ = 0; // with the HUD: under the pause panel's dimming
const eng::Color3B kCream{255, 244, 214}, kGold{255, 214, 90}, kDear{255, 110, 90};
constexpr int kTouchPriority = 0; // between the menus (-128) and the battle's own touches (1)
const char* const kFont = "DejaVu Sans:bold";

eng::Label* text(const std::string& words, float size, const eng::Color3B& colour, float width = 0) {
    eng::Label* label = eng::Label::create(words, kFont, size, eng::Size(width, 0));
    if (label) {
        label->setAnchorPoint(eng::Vec2(0, 1));
        label->setColor(colour);
    }
    return label;
}
} // namespace

void TowerHoldCard::attach(BattlePlateHost* battle) {
    if (!battle || !battle->buildIcons())
        return;
    TowerHoldCard* card = eng::createNode<TowerHoldCard>();
    card->battle_ = battle;
    battle->screenNode()->addChild(card, kCardZ);
    g_current = card;
    StateDump::setSection("holdCard", [] {
        TowerHoldCard* now = TowerHoldCard::current();
        return now ? now->dumpState() : Json::Value();
    });
    card->schedule(&TowerHoldCard::watch);
}

TowerHoldCard* TowerHoldCard::current() {
    return g_current;
}

TowerHoldCard::~TowerHoldCard() {
    if (g_current == this) {
        g_current = nullptr;
        StateDump::setSection("holdCard", nullptr);
    }
}

void TowerHoldCard::onEnter() {
    eng::Node::onEnter();
    // Before the battle's own touches (and after the menus', so an enabled icon stays the menu's).
    eng::Director::instance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, true, this);
}

void TowerHoldCard::onExit() {
    eng::Director::instance().getTouchDispatcher().removeDelegate(this);
    heldDisabled_ = -1;
    eng::Node::onExit();
}

bool TowerHoldCard::stripOpen() const {
    const BattleState& s = battle_->state();
    return s.isInLan && !s.inSys && !s.isInGameEnd && battle_->buildIcons();
}

int TowerHoldCard::iconAt(eng::Vec2 screenPoint, bool disabledOnly) const {
    for (int i = 0; i < kTowerKinds; ++i) {
        auto* item = dynamic_cast<eng::MenuItem*>(battle_->buildIcons()->getChildByTag(i));
        if (!item || !item->isVisible() || (disabledOnly && item->isEnabled()))
            continue;
        const eng::Vec2 local = item->convertToNodeSpace(screenPoint);
        const eng::Size size = item->getContentSize();
        if (eng::Rect(0, 0, size.width, size.height).containsPoint(local))
            return i;
    }
    return -1;
}

int TowerHoldCard::lookedKind() const {
    if (!stripOpen())
        return -1;
    // An icon pressed: the menu's selection, or a disabled one held by this card's touch.
    for (int i = 0; i < kTowerKinds; ++i) {
        auto* item = dynamic_cast<eng::MenuItem*>(battle_->buildIcons()->getChildByTag(i));
        if (item && item->isVisible() && item->isSelected())
            return i;
    }
    if (heldDisabled_ >= 0)
        return heldDisabled_;
    // The desktop's mouse resting on an icon, no button down.
    const eng::TouchDispatcher& touches = eng::Director::instance().getTouchDispatcher();
    if (!touches.getCurrentTouch() && touches.hasHoverPoint())
        return iconAt(touches.getHoverPoint(), false);
    return -1;
}

void TowerHoldCard::watch(float) {
    // Real time: a frame of the game is one fixed step of the clock however many steps it runs.
    const uint64_t frame = eng::Director::instance().getTotalFrames();
    const int kind = lookedKind();
    if (kind != pressedKind_) {
        pressedKind_ = kind;
        pressedAtFrame_ = frame;
        hide();
        return;
    }
    if (kind < 0)
        return;
    const float held = static_cast<float>(frame - pressedAtFrame_) * eng::host::config().fixedStep;
    if (shownKind_ != kind && held >= kHoldSeconds - 1e-4f) {
        show(kind);
        if (heldDisabled_ == kind)
            lookedThisTouch_ = true;
    }
}

bool TowerHoldCard::onTouchBegan(eng::Touch* touch) {
    heldDisabled_ = -1;
    lookedThisTouch_ = false;
    if (!touch || !stripOpen() || iconAt(touch->getLocation(), true) < 0)
        return false;
    heldDisabled_ = iconAt(touch->getLocation(), true);
    battle_->screenTouches()->onTouchBegan(touch); // the battle follows the touch as if it had it
    return true;
}

void TowerHoldCard::onTouchMoved(eng::Touch* touch) {
    if (heldDisabled_ >= 0 && iconAt(touch->getLocation(), true) != heldDisabled_)
        heldDisabled_ = -1; // slid off: the card goes
    if (!lookedThisTouch_)
        battle_->screenTouches()->onTouchMoved(touch); // a drag pans the map as before
}

void TowerHoldCard::onTouchEnded(eng::Touch* touch) {
    heldDisabled_ = -1;
    if (lookedThisTouch_) {
        lookedThisTouch_ = false; // a look leaves the strip open
        return;
    }
    battle_->screenTouches()->onTouchEnded(touch); // a short tap closes the strip as before
}

void TowerHoldCard::onTouchCancelled(eng::Touch* touch) {
    heldDisabled_ = -1;
    lookedThisTouch_ = false;
    battle_->screenTouches()->onTouchCancelled(touch);
}

void TowerHoldCard::show(int kind) {
    hide();
    shownKind_ = kind;
    ++timesShown_;
    facts_ = towerinfo::factsNow(kind, 1);
    shownAffordable_ = GameValue::shareGameValue()->money >= facts_.price;

    // The circle the tower would have, around the chosen cell.
    eng::Node* cursor = battle_->tileMap() ? battle_->tileMap()->getChildByTag(battletag::kCursor) : nullptr;
    if (cursor) {
        if (!circle_) {
            circle_ = eng::Sprite::createWithSpriteFrameName("gongjifanwei.png");
            if (circle_)
                battle_->tileMap()->addChild(circle_.get(), 0);
        }
        if (circle_) {
            circle_->setPosition(cursor->getPosition());
            circle_->setScale(static_cast<float>(facts_.range) / 100);
            circle_->setVisible(true);
        }
    }

    eng::Sprite* plate = eng::Sprite::createWithSpriteFrameName("hud_card.png");
    if (!plate)
        return;
    card_ = plate;
    // Under the held icon's strip when it fits there, else over it; beside the icon, inside the screen.
    const eng::Rect screen = eng::visibleRect();
    eng::Vec2 icon = screen.origin + eng::Vec2(screen.size.width / 2, screen.size.height / 2);
    if (eng::Node* item = battle_->buildIcons()->getChildByTag(kind))
        icon = item->getParent()->convertToWorldSpace(item->getPosition());
    float top = icon.y - kStripHalf;
    if (top - kCardH < screen.minY() + kMargin)
        top = std::min(icon.y + kStripHalf + kCardH, screen.maxY() - kMargin);
    const float left =
        std::clamp(icon.x - kCardW / 2, screen.minX() + kMargin, screen.maxX() - kMargin - kCardW);
    plate->setAnchorPoint(eng::Vec2(0, 1));
    plate->setPosition(left, top);
    addChild(plate);
    if (eng::Label* name = text(Game::getStringFromRes(facts_.nameKey.c_str()), 24, kCream)) {
        name->setPosition(kPad, kCardH - 12);
        const float width = name->getContentSize().width;
        if (width > kNameRoom)
            name->setScale(kNameRoom / width); // one line, smaller when long
        plate->addChild(name);
    }
    if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("hud_coin.png")) {
        coin->setScale(0.5f);
        coin->setPosition(kCardW - 86, kCardH - 27);
        plate->addChild(coin);
    }
    if (eng::Label* price = text(std::to_string(facts_.price), 22, shownAffordable_ ? kGold : kDear)) {
        price->setPosition(kCardW - 70, kCardH - 13);
        plate->addChild(price);
    }
    const std::pair<const char*, std::string> rows[3] = {
        {"card_damage", std::to_string(facts_.damage)},
        {"card_range", std::to_string(facts_.range)},
        {"card_rate", towerinfo::rateText(facts_.secondsPerShot)}};
    for (int r = 0; r < 3; ++r) {
        const float y = kCardH - 50 - 26 * static_cast<float>(r);
        if (eng::Label* what = text(Game::getStringFromRes(rows[r].first), 18, kCream, 170)) {
            what->setPosition(kPad, y);
            plate->addChild(what);
        }
        if (eng::Label* value = text(rows[r].second, 18, kGold)) {
            value->setPosition(200, y);
            plate->addChild(value);
        }
    }
    if (eng::Label* special = text(Game::getStringFromRes(facts_.specialKey.c_str()), 16,
                                   eng::Color3B::white(), kCardW - 2 * kPad)) {
        special->setPosition(kPad, 62);
        plate->addChild(special);
    }
}

void TowerHoldCard::hide() {
    shownKind_ = -1;
    if (card_) {
        card_->removeFromParentAndCleanup(true);
        card_ = nullptr;
    }
    if (circle_)
        circle_->setVisible(false);
}

Json::Value TowerHoldCard::dumpState() const {
    Json::Value v(Json::objectValue);
    v["shown"] = shownKind_ >= 0;
    v["timesShown"] = timesShown_;
    if (shownKind_ < 0)
        return v;
    v["kind"] = facts_.kind;
    v["name"] = Game::getStringFromRes(facts_.nameKey.c_str());
    v["damage"] = facts_.damage;
    v["range"] = facts_.range;
    v["secondsPerShot"] = facts_.secondsPerShot;
    v["rate"] = towerinfo::rateText(facts_.secondsPerShot);
    v["price"] = facts_.price;
    v["affordable"] = shownAffordable_;
    v["targets"] = facts_.targets;
    v["special"] = facts_.specialKey;
    if (circle_) {
        v["circle"]["x"] = circle_->getPositionX();
        v["circle"]["y"] = circle_->getPositionY();
        v["circle"]["radius"] = circle_->getContentSize().width / 2 * circle_->getScale();
    }
    return v;
}
