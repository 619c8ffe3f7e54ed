// The shop says how to buy: a selected item asks for a second tap (or says the coins are too few), a
// purchase that cannot be paid shakes the item with a sound instead of doing nothing, and an owned item
// shows that it is owned in its price pill instead of its price.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/GameShopLayer.h"
#include "widgets/BannerText.h"
#include "widgets/XJScrollLabel.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

// Checks what the shop tells the player at each step of a purchase. Each test opens the shop over
// a fake battle with chosen coins and owned items, presses items by tag, then reads the intro text
// and price pills back from the node tree. The first press on an item selects it and the second
// tries to buy it, so the order of presses matters.
class ShopFriction : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        battle_ = std::make_unique<gametest::FakeScreen>(SceneId::Battle);
    }
    // Undoes SetUp in reverse: the fake battle goes before the base fixture resets the director
    // and the values.
    void TearDown() override {
        battle_.reset();
        ScreenTest::TearDown();
    }
    GameShopLayer* open(int money, MagicItems owned = {}) {
        // Coins and items are set before the shop is shown, so it is built from them. The battle
        // comes first because the shop is pushed on top of it.
        values().money = money;
        values().openMagic = owned;
        show(SceneId::Battle, SceneSwitch::Replace);
        show(SceneId::Shop, SceneSwitch::Push);
        return running<GameShopLayer>();
    }
    static std::string intro(GameShopLayer* shop) {
        auto* label = dynamic_cast<XJScrollLabel*>(
            shop->getMoneySprite()->getParent()->getChildByTag(GameShopLayer::kIntroTag));
        return label ? label->getLabel()->getString() : "(none)";
    }
    static std::string pill(GameShopLayer* shop, int t) {
        eng::Node* container = shop->getButton(t)->getParent()->getParent();
        // Pills carry the item number plus 20 as their tag, so item 2 has tag 22. A missing pill
        // gives "(none)", which fails the comparison instead of crashing.
        auto* words = dynamic_cast<BannerText*>(container->getChildByTag(t + 20));
        return words ? words->getLabel()->getString() : "(none)";
    }
    static bool says(const std::string& text, const char* key) {
        // A substring search, because the intro can hold the item's description and a hint
        // together.
        return text.find(Game::getStringFromRes(key)) != std::string::npos;
    }
    std::unique_ptr<gametest::FakeScreen> battle_;
};

TEST_F(ShopFriction, ASelectedItemSaysTapAgainAndTheSecondTapBuysIt) {
    GameShopLayer* shop = open(1000);
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(says(intro(shop), "shop_buy")) << "nothing selected yet";
    ASSERT_TRUE(press("press", 2));
    EXPECT_TRUE(says(intro(shop), "icon2"));
    EXPECT_TRUE(says(intro(shop), "shop_buy"));
    EXPECT_EQ(pill(shop, 2), "500");
    ASSERT_TRUE(press("press", 2));
    EXPECT_TRUE(values().openMagic[2]);
    EXPECT_EQ(values().money, 500);
    // A few frames pass before the pill is read, leaving the shop time to update it after the
    // purchase.
    gametest::frames(4);
    EXPECT_EQ(pill(shop, 2), Game::getStringFromRes("shop_owned")) << "owned instead of its price";
    EXPECT_EQ(pill(shop, 1), "500");
    EXPECT_FALSE(says(intro(shop), "shop_buy")) << "an owned item has nothing more to buy";
    EXPECT_EQ(shop->getRefusals(), 0);
}

TEST_F(ShopFriction, APurchaseThatCannotBePaidShakesTheItemAndChangesNothing) {
    // One coin short of the price of 500, the closest case that must be refused.
    GameShopLayer* shop = open(499);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(press("press", 1));
    EXPECT_TRUE(says(intro(shop), "shop_poor"));
    EXPECT_FALSE(says(intro(shop), "shop_buy"));
    eng::MenuItemImage* item = shop->getButton(1);
    // Read before the refused press, since the shake moves the item away from this position.
    const eng::Vec2 home = item->getPosition();
    ASSERT_TRUE(press("press", 1));
    EXPECT_EQ(shop->getRefusals(), 1);
    EXPECT_FALSE(values().openMagic[1]);
    EXPECT_EQ(values().money, 499);
    gametest::frames(6);
    EXPECT_NE(item->getPosition(), home) << "the item shakes";
    // A second refusal during the shake starts it again from the same place.
    ASSERT_TRUE(press("press", 1));
    EXPECT_EQ(shop->getRefusals(), 2);
    // Long enough for the restarted shake to end; a restart that took the shaken position as its
    // base would leave the item off home.
    gametest::runSeconds(0.6f);
    EXPECT_EQ(item->getPosition(), home) << "and stands where it stood";
}

TEST_F(ShopFriction, OwnedItemsShowItInTheirPillsFromTheStart) {
    // With no coins, the unowned items cannot be paid for, so the last check shows that ownership
    // decides the text before the coins do.
    GameShopLayer* shop = open(0, {true, false, false, true});
    ASSERT_NE(shop, nullptr);
    const std::string owned = Game::getStringFromRes("shop_owned");
    EXPECT_EQ(pill(shop, 0), owned);
    EXPECT_EQ(pill(shop, 1), "500");
    EXPECT_EQ(pill(shop, 2), "500");
    EXPECT_EQ(pill(shop, 3), owned);
    ASSERT_TRUE(press("press", 0));
    EXPECT_FALSE(says(intro(shop), "shop_poor")) << "no word about coins for an item already owned";
}

} // namespace
