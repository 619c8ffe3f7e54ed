// GameShopLayer: buying takes the price first and gives it back when the money would go below zero; the
// game is saved after every purchase attempt either way. The marks follow the state every 0.05 s.
#include "screens/GameShopLayer.h"

#include <cstdio>
#include <string>

#include "core/Game.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/action_interval.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "state/GameValue.h"
#include "widgets/BannerText.h"
#include "widgets/XJScrollLabel.h"

// Sells items in two taps: the first selects an item and shows its description, the second on the
// same item tries to buy it. GameValue holds the money and the owned flags, while the selection
// lives in this global, with -1 for none. pressBut changes that state, and resetBut derives the
// marks and price pills from it, after a press and on a timer. An item's tag doubles as its index
// into prices, owned flags and buttons, so tags and button numbers in the scene file must agree.
int cur_sel_shop = -1;
// Prices are stored as negative amounts: a purchase adds the entry to the money, and the pill
// shows it negated, so -500 reads 500.
int money_val[4] = {-500, -500, -500, -500};

namespace {
constexpr float kRefreshSeconds = 0.05f;
const eng::Size kIntroBox(559, 123);
const eng::Vec2 kIntroPosition(104, 41);

// The price pill under each item (drawn by the content with its coin): where its words go, from the item
// button's centre, and their room.
const eng::Vec2 kPillTextOffset(19, -106);
const eng::Size kPillTextBox(84, 32);
// This offset must keep clear of the marks' tags, t and t + kBoughtMarkOffset, because pills and
// marks are looked up in the same container.
constexpr int kPillTagOffset = 20; // tags t + 20 beside the marks, in the buttons' container
constexpr eng::Color3B kPriceYellow{255, 214, 64};
constexpr const char* kRefusedSound = "music/dead.mp3";

std::string moneyText() {
    return std::to_string(GameValue::shareGameValue()->money);
}
} // namespace

GameShopLayer* GameShopLayer::create() {
    return eng::createNode<GameShopLayer>();
}

bool GameShopLayer::init() {
    if (!eng::Layer::init())
        return false;
    setKeypadEnabled(true);
    return true;
}

void GameShopLayer::keyBackClicked() {
    pressNo(nullptr);
}

bool GameShopLayer::onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) {
    ENG_BIND_MEMBER(this, "sp_money", eng::Sprite, sp_money);
    if (target != this)
        return false;
    for (int i = 0; i < kItems; ++i) {
        // The number inside the name, as in "but_bg_0_item", becomes the index into buttons.
        if (memberName == "but_bg_" + std::to_string(i) + "_item") {
            eng::bindMember<eng::MenuItemImage>(buttons[i], node, __FILE__, __func__, __LINE__);
            return true;
        }
    }
    return false;
}

eng::Handler GameShopLayer::onResolveHandler(eng::Ref* target, const std::string& handlerName) {
    ENG_BIND_HANDLER(this, "press", GameShopLayer::pressBut);
    ENG_BIND_HANDLER(this, "back", GameShopLayer::pressNo);
    return nullptr;
}

void GameShopLayer::onNodeLoaded(eng::Node* root, eng::NodeLoader* loader) {
    // The global outlives the screen. Without this reset a reopened shop would start with the last
    // item still selected, and the first tap on it would already buy.
    cur_sel_shop = -1;
    if (!sp_money || !sp_money->getParent())
        eng::log(
            "GameShopLayer: the scene file gives no sprite \"sp_money\" in a node; no money or description "
            "is shown");
    for (int i = 0; i < kItems; ++i) {
        if (!buttons[i]) {
            eng::log("GameShopLayer: the scene file gives no menu item \"but_bg_%d_item\"", i);
            continue;
        }
        // The marks are looked up every 0.05 s; a missing one is named once, here.
        eng::Node* menu = buttons[i]->getParent();
        // The marks are children of the menu's parent, so they are searched two levels above the
        // button.
        eng::Node* container = menu ? menu->getParent() : nullptr;
        const int t = buttons[i]->getTag();
        for (int mark : {t, t + kBoughtMarkOffset}) {
            if (!container || !container->getChildByTag(mark))
                eng::log("GameShopLayer: the scene file gives no mark with tag %d beside the menu of item %d",
                         mark, t);
        }
    }
    if (sp_money && sp_money->getParent()) {
        // The digit strip has cells of 35 by 46 and starts at '/', the character just before '0'.
        if (eng::LabelAtlas* label = eng::LabelAtlas::create(moneyText(), "game/num.png", 35, 46, '/')) {
            label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            placeMoneyLabel(label);
            sp_money->getParent()->addChild(label, 0, kMoneyLabelTag);
        }
    }
    resetBut();
    resetIntro();
    schedule(&GameShopLayer::updateGame, kRefreshSeconds);
}

// Puts the label to the right of the icon with a gap of 10. The label is anchored at its centre,
// so half of each width goes into the distance: an icon 60 wide and a label 105 wide give 30 +
// 52.5 + 10 = 92.5. Callers check sp_money first, as it is used here without a test.
void GameShopLayer::placeMoneyLabel(eng::Node* label) {
    const eng::Vec2 at = sp_money->getPosition();
    const float dx = sp_money->getContentSize().width / 2 + label->getContentSize().width / 2 + 10;
    label->setPosition(eng::Vec2(at.x + dx, at.y));
}

// Packs two flags into one number: 1 for selected, 2 for owned, so 3 is an owned item that is also
// selected. The argument is the item's tag, and the range check keeps a stray tag from indexing
// openMagic.
int GameShopLayer::getState(int t) const {
    int state = 0;
    if (t == cur_sel_shop)
        state |= 1;
    if (t >= 0 && t < kItems && GameValue::shareGameValue()->openMagic[t])
        state |= 2;
    return state;
}

// Takes the index of the button, not its tag; the tag is read from the button to find its two
// marks. A mark that is absent is passed over.
void GameShopLayer::setState(int i, int state) {
    eng::MenuItemImage* button = buttons[i];
    if (!button || !button->getParent() || !button->getParent()->getParent())
        return;
    eng::Node* container = button->getParent()->getParent();
    const int t = button->getTag();
    if (eng::Node* selected = container->getChildByTag(t))
        selected->setVisible((state & 1) != 0);
    if (eng::Node* bought = container->getChildByTag(t + kBoughtMarkOffset))
        bought->setVisible((state & 2) != 0);
}

// Can be repeated at will: the marks are set to a freshly computed state, and a pill whose text is
// unchanged is left alone.
void GameShopLayer::resetBut() {
    for (int i = 0; i < kItems; ++i) {
        if (buttons[i]) {
            setState(i, getState(buttons[i]->getTag()));
            showPill(i);
        }
    }
}

void GameShopLayer::showPill(int i) {
    // The price, or that the item is owned: rewritten only when that changes.
    eng::MenuItemImage* button = buttons[i];
    if (!button || !button->getParent() || !button->getParent()->getParent())
        return;
    eng::Node* container = button->getParent()->getParent();
    const int t = button->getTag();
    const bool owned = t >= 0 && t < kItems && GameValue::shareGameValue()->openMagic[t];
    const std::string text = owned ? Game::getStringFromRes("shop_owned") : std::to_string(-money_val[t]);
    if (auto* shown = dynamic_cast<BannerText*>(container->getChildByTag(t + kPillTagOffset))) {
        if (shown->getLabel()->getString() == text)
            return;
        // Old and new pill share one tag, so the old one goes first; otherwise later lookups could
        // find the outdated text.
        container->removeChild(shown, true);
    }
    if (BannerText* words =
            BannerText::create(text, 26, owned ? eng::Color3B::white() : kPriceYellow, kPillTextBox)) {
        words->setPosition(button->getPosition() + kPillTextOffset);
        container->addChild(words, 1, t + kPillTagOffset);
    }
}

void GameShopLayer::refuse(int t) {
    // Too few coins for the item: it shakes and a sound says no, instead of nothing happening.
    GameSounds::play(kRefusedSound);
    if (t < 0 || t >= kItems || !buttons[t])
        return;
    eng::MenuItemImage* button = buttons[t];
    const int key = 0x5ba4e; // one shake at a time, put back where it stood
    // A refusal during a running shake would record the displaced spot as home, and the button
    // would drift with repeated taps. Stopping the shake and restoring the stored position first
    // prevents that.
    if (eng::Action* running = button->getActionByTag(key)) {
        button->stopAction(running);
        button->setPosition(shakeHome_[t]);
    }
    shakeHome_[t] = button->getPosition();
    // The moves are relative and add up to zero, -10 + 20 - 20 + 10, so after 0.3 s the button is
    // back where it started.
    eng::Action* shake = eng::Sequence::create(
        eng::MoveBy::create(0.05f, eng::Vec2(-10, 0)), eng::MoveBy::create(0.1f, eng::Vec2(20, 0)),
        eng::MoveBy::create(0.1f, eng::Vec2(-20, 0)), eng::MoveBy::create(0.05f, eng::Vec2(10, 0)));
    shake->setTag(key);
    button->runAction(shake);
    ++refusals_;
}

void GameShopLayer::resetIntro() {
    if (!sp_money || !sp_money->getParent())
        return;
    eng::Node* parent = sp_money->getParent();
    if (eng::Node* old = parent->getChildByTag(kIntroTag))
        parent->removeChild(old, true);
    char key[32];
    // With nothing selected the key becomes "icon-1", so the text for the opening state is looked
    // up under that name.
    std::snprintf(key, sizeof key, "icon%d", cur_sel_shop);
    std::string text = Game::getStringFromRes(key);
    // A selected item not yet owned says how to buy it, or that the coins are too few.
    const GameValue* value = GameValue::shareGameValue();
    // The test uses the same bound as the purchase in pressBut: 500 coins give 500 - 500 = 0 and
    // are enough, 499 give -1 and are not.
    if (cur_sel_shop >= 0 && cur_sel_shop < kItems && !value->openMagic[cur_sel_shop])
        text += "\n" + Game::getStringFromRes(value->money + money_val[cur_sel_shop] >= 0 ? "shop_buy"
                                                                                          : "shop_poor");
    XJScrollLabel* intro = XJScrollLabel::create(text, "Marker Felt", 36, eng::Color3B{0, 0, 0},
                                                 eng::TextAlignment::Left, kIntroBox);
    if (!intro)
        return;
    intro->setPriority(-200);
    parent->addChild(intro, 0, kIntroTag);
    intro->setPosition(kIntroPosition);
}

void GameShopLayer::doMoney(bool flag) {
    // Raised ahead of the label checks, so the change is flagged even when there is no money label
    // to update.
    GameValue::shareGameValue()->moneyChanged = true;
    if (!sp_money || !sp_money->getParent())
        return;
    auto* label = dynamic_cast<eng::LabelAtlas*>(sp_money->getParent()->getChildByTag(kMoneyLabelTag));
    if (!label)
        return;
    label->setString(moneyText());
    // The label's width changes with the number of digits, so it is placed again to keep its gap
    // to the icon.
    placeMoneyLabel(label);
    // Growth and fade run side by side for 0.24 s and finish at scale 1 and opacity 255, the
    // label's normal look.
    label->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 5), eng::ScaleTo::create(0.04f, 1)),
        eng::Sequence::create(eng::FadeTo::create(0.2f, 70), eng::FadeTo::create(0.04f, 255))));
}

// Working from GameValue on each tick means an owned flag changed outside this screen shows up
// without a call to it.
void GameShopLayer::updateGame(float dt) {
    resetBut();
}

void GameShopLayer::pressBut(eng::Ref* sender) {
    auto* pressed = dynamic_cast<eng::Node*>(sender);
    if (!pressed)
        return;
    const int t = pressed->getTag();
    if (t < 0 || t >= kItems) {
        eng::log("GameShopLayer: no item %d", t);
        return;
    }
    if (t != cur_sel_shop) {
        cur_sel_shop = t;
        resetIntro();
    } else if (getState(t) <= 1) {
        // The item is already selected here, so its state is 1 or 3, and only 1, not yet owned,
        // gets in. A tap on an owned item neither pays nor saves.
        GameValue* value = GameValue::shareGameValue();
        value->money += money_val[t];
        // With 700 coins the sum is 200 and the sale stands. With 300 it is -200, and subtracting
        // the -500 again restores 300.
        if (value->money < 0) {
            value->money -= money_val[t];
            refuse(t);
        } else {
            doMoney(true);
            // Must be set before resetIntro, which reads it to decide whether the buying line is
            // added.
            value->openMagic[t] = true;
            resetIntro(); // owned now: no more "tap again to buy"
        }
        value->saveGame();
    }
    // Shows the new selection or ownership at once instead of at the next timer tick.
    resetBut();
}

void GameShopLayer::pressNo(eng::Ref* sender) {
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Pop);
}
