// The upgrade shop over a covered battle: select then buy, the price taken only when it can be paid, the
// save after every purchase attempt, the marks, the descriptions and the way back to the battle.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/label_atlas.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/GameShopLayer.h"
#include "widgets/XJScrollLabel.h"

namespace {

using screentest::press;
using screentest::running;
using screentest::show;

class ShopTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        battle_ = std::make_unique<gametest::FakeScreen>(SceneId::Battle);
    }
    void TearDown() override {
        battle_.reset();
        ScreenTest::TearDown();
    }
    // The shop pushed over the (stand-in) battle, with these coins and items.
    GameShopLayer* open(int money, MagicItems owned = {}) {
        values().money = money;
        values().openMagic = owned;
        values().moneyChanged = false;
        show(SceneId::Battle, SceneSwitch::Replace);
        show(SceneId::Shop, SceneSwitch::Push);
        return running<GameShopLayer>();
    }
    // What the settings store holds now.
    static GameValue saved() {
        GameValue v;
        v.loadGame();
        return v;
    }
    static eng::Node* container(GameShopLayer* shop) { return shop->getButton(0)->getParent()->getParent(); }
    static bool selectionShown(GameShopLayer* shop, int t) {
        return container(shop)->getChildByTag(t)->isVisible();
    }
    static bool boughtShown(GameShopLayer* shop, int t) {
        return container(shop)->getChildByTag(t + 10)->isVisible();
    }
    static std::string intro(GameShopLayer* shop) {
        auto* label = dynamic_cast<XJScrollLabel*>(shop->getMoneySprite()->getParent()->getChildByTag(1000));
        return label ? label->getLabel()->getString() : "(none)";
    }
    static std::string moneyLabel(GameShopLayer* shop) {
        auto* label = dynamic_cast<eng::LabelAtlas*>(shop->getMoneySprite()->getParent()->getChildByTag(100));
        return label ? label->getString() : "(none)";
    }

    std::unique_ptr<gametest::FakeScreen> battle_;
};

TEST_F(ShopTest, OpensWithNothingSelectedAndTheOwnedItemsMarked) {
    cur_sel_shop = 2; // left over from an earlier visit
    GameShopLayer* shop = open(1234, {false, true, false, false});
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(cur_sel_shop, -1);
    EXPECT_EQ(moneyLabel(shop), "1234");
    EXPECT_EQ(intro(shop), Game::getStringFromRes("icon-1"));
    EXPECT_FALSE(intro(shop).empty());
    for (int t = 0; t < 4; ++t) {
        EXPECT_FALSE(selectionShown(shop, t)) << t;
        EXPECT_EQ(boughtShown(shop, t), t == 1) << t;
        EXPECT_EQ(shop->getState(t), t == 1 ? 2 : 0) << t;
    }
    // The marks follow the items on their own, every 0.05 s.
    values().openMagic[3] = true;
    gametest::frames(6);
    EXPECT_TRUE(boughtShown(shop, 3));
}

TEST_F(ShopTest, TheFirstPressSelectsAndTheSecondBuysWithExactlyTheMoney) {
    GameShopLayer* shop = open(500);
    ASSERT_TRUE(press("press", 0));
    EXPECT_EQ(cur_sel_shop, 0);
    EXPECT_EQ(values().money, 500);
    EXPECT_TRUE(selectionShown(shop, 0));
    EXPECT_EQ(intro(shop), Game::getStringFromRes("icon0") + "\n" + Game::getStringFromRes("shop_buy"));
    // Another item moves the selection without buying.
    ASSERT_TRUE(press("press", 2));
    EXPECT_EQ(cur_sel_shop, 2);
    EXPECT_FALSE(selectionShown(shop, 0));
    EXPECT_TRUE(selectionShown(shop, 2));
    EXPECT_EQ(intro(shop), Game::getStringFromRes("icon2") + "\n" + Game::getStringFromRes("shop_buy"));
    EXPECT_EQ(values().money, 500);
    EXPECT_FALSE(values().moneyChanged);

    ASSERT_TRUE(press("press", 2));
    EXPECT_EQ(values().money, 0);
    EXPECT_TRUE(values().openMagic[2]);
    EXPECT_TRUE(values().moneyChanged);
    EXPECT_TRUE(boughtShown(shop, 2));
    EXPECT_EQ(shop->getState(2), 3);
    EXPECT_EQ(moneyLabel(shop), "0");
    // The narrower label moved to stay 10 points right of the coin, and pulses back to its size.
    auto* label = dynamic_cast<eng::LabelAtlas*>(shop->getMoneySprite()->getParent()->getChildByTag(100));
    ASSERT_NE(label, nullptr);
    eng::Sprite* coin = shop->getMoneySprite();
    EXPECT_EQ(label->getContentSize().width, 35);
    EXPECT_FLOAT_EQ(label->getPositionX(),
                    coin->getPositionX() + coin->getContentSize().width / 2 + 35.0f / 2 + 10);
    EXPECT_FLOAT_EQ(label->getPositionY(), coin->getPositionY());
    gametest::frames(6);
    EXPECT_GT(label->getScale(), 2);
    EXPECT_LT(label->getOpacity(), 200);
    gametest::runSeconds(0.5f);
    EXPECT_FLOAT_EQ(label->getScale(), 1);
    EXPECT_EQ(label->getOpacity(), 255);
    GameValue stored = saved();
    EXPECT_EQ(stored.money, 0);
    EXPECT_TRUE(stored.openMagic[2]);
}

TEST_F(ShopTest, TooLittleMoneyBuysNothingButStillSaves) {
    values().money = 7;
    values().saveGame();
    GameShopLayer* shop = open(499);
    ASSERT_TRUE(press("press", 1));
    ASSERT_TRUE(press("press", 1));
    EXPECT_EQ(values().money, 499);
    EXPECT_FALSE(values().openMagic[1]);
    EXPECT_FALSE(values().moneyChanged);
    EXPECT_FALSE(boughtShown(shop, 1));
    EXPECT_EQ(moneyLabel(shop), "499");
    EXPECT_EQ(saved().money, 499); // the attempt saved the values as they are
}

TEST_F(ShopTest, AnOwnedItemIsNotBoughtAgain) {
    GameShopLayer* shop = open(600, {false, false, false, true});
    ASSERT_TRUE(press("press", 3));
    ASSERT_TRUE(press("press", 3));
    EXPECT_EQ(values().money, 600);
    EXPECT_FALSE(values().moneyChanged);
    EXPECT_EQ(shop->getState(3), 3);
}

TEST_F(ShopTest, BackPopsToTheBattle) {
    open(0);
    ASSERT_TRUE(press("back"));
    screentest::settle();
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::Battle);
    EXPECT_EQ(screentest::screen(), "GameLayer");
    EXPECT_EQ(running<GameShopLayer>(), nullptr);
}

} // namespace
