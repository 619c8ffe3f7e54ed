// The upgrade shop over a covered battle: select then buy, the price taken only when it can be paid, the
// save after every purchase attempt, the marks, the descriptions and the way back to the battle.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/label_atlas.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "engine/scroll_view.h"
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

namespace {

class ShopLook : public screentest::ScreenTest {};

// The description sits inside the box the panel draws for it, and the price pills above the box leave
// its edge clear: drawn, the view's corners show the box's cream, and going up from the box at every
// item, the panel's own background shows between the box's edge and the pill.
TEST_F(ShopLook, TheDescriptionSitsInsideItsBoxClearOfThePrices) {
    gametest::FakeScreen battle(SceneId::Battle);
    values().money = 300;
    show(SceneId::Battle, SceneSwitch::Replace);
    show(SceneId::Shop, SceneSwitch::Push);
    auto* shop = running<GameShopLayer>();
    ASSERT_NE(shop, nullptr);
    auto* intro = dynamic_cast<XJScrollLabel*>(shop->getMoneySprite()->getParent()->getChildByTag(1000));
    ASSERT_NE(intro, nullptr);
    gametest::frames(1);
    eng::RenderDevice* device = eng::RenderView::instance()->getRenderDevice();
    const std::vector<uint8_t> rgba = device->readPixels();
    const eng::Size px = device->getPixelSize();
    ASSERT_EQ(px, eng::Size(960, 640));
    auto isCream = [&](eng::Vec2 p) {
        const size_t i =
            (static_cast<size_t>(639 - static_cast<int>(p.y)) * 960 + static_cast<size_t>(p.x)) * 4;
        // The box's fill (243, 226, 184), give or take the text's antialiasing.
        return rgba[i] > 225 && rgba[i + 1] > 205 && rgba[i + 2] > 160 && rgba[i + 2] < 205;
    };
    eng::Node* panel = intro->getParent();
    const eng::Vec2 origin = intro->getPosition();
    const eng::Size view = intro->getScrollView()->getViewSize();
    for (eng::Vec2 corner : {eng::Vec2(2, 2), eng::Vec2(view.width - 2, 2), eng::Vec2(2, view.height + 2),
                             eng::Vec2(view.width - 2, view.height + 2)})
        EXPECT_TRUE(isCream(panel->convertToWorldSpace(origin + corner)))
            << "corner " << corner.x << "," << corner.y;
    auto colourAt = [&](float x, float y) {
        const size_t i = (static_cast<size_t>(639 - static_cast<int>(y)) * 960 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    auto near = [](std::array<int, 3> c, std::array<int, 3> want) {
        return std::abs(c[0] - want[0]) < 12 && std::abs(c[1] - want[1]) < 12 &&
               std::abs(c[2] - want[2]) < 12;
    };
    const std::array<int, 3> pill{154, 100, 51}, background{255, 244, 214};
    const float viewTop = panel->convertToWorldSpace(origin + eng::Vec2(0, view.height)).y;
    for (int item = 0; item < 4; ++item) {
        eng::Node* button = shop->getButton(item);
        ASSERT_NE(button, nullptr);
        const float x = button->getParent()->convertToWorldSpace(button->getPosition()).x;
        bool gap = false, reachedPill = false;
        for (float y = viewTop; y < viewTop + 40 && !reachedPill; ++y) {
            reachedPill = near(colourAt(x, y), pill);
            gap = gap || near(colourAt(x, y), background);
        }
        EXPECT_TRUE(reachedPill) << "item " << item << " has its price above the box";
        EXPECT_TRUE(gap) << "the price of item " << item << " overlaps the box's edge";
    }
}

} // namespace
