// The HUD's counters on their own: made on plain nodes, they show the numbers they are given (no rule
// of their own), keep the wave count within the stage, flash the lives only when they dropped, and keep
// the touches on their bars.
#include <gtest/gtest.h>

#include <string>

#include "battle/view/BattleHud.h"
#include "battle/view/HudTags.h"
#include "engine/label_atlas.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/sprite.h"
#include "game/game_test_support.h"

namespace {

struct Hud : ::testing::Test {
    eng::RefPtr<eng::Node> bars{eng::createNode<eng::Node>()};
    eng::RefPtr<eng::Node> map{eng::createNode<eng::Node>()};
    eng::Sprite* coin = nullptr;
    eng::Sprite* wave = nullptr;
    eng::Sprite* life = nullptr;
    BattleHud hud;

    void SetUp() override {
        gametest::startGame(); // the digit strip is read from the game's resources
        coin = eng::Sprite::create();
        coin->setContentSize(eng::Size(40, 40));
        coin->setPosition(60, 600);
        wave = eng::Sprite::create();
        wave->setContentSize(eng::Size(40, 40));
        wave->setPosition(400, 600);
        life = eng::Sprite::create();
        life->setContentSize(eng::Size(60, 60));
        bars->addChild(coin);
        bars->addChild(wave);
        map->addChild(life);
        hud.attach(coin, wave, life, nullptr);
    }
    std::string text(eng::Node* parent, int tag) const {
        auto* label = dynamic_cast<eng::LabelAtlas*>(parent->getChildByTag(tag));
        return label ? label->getString() : "(none)";
    }
};

TEST(HudWaves, NeverMoreWavesThanTheStageHas) {
    const struct {
        int wave, waves;
        const char* shown;
    } cases[] = {{1, 5, "1/5"}, {5, 5, "5/5"}, {6, 5, "5/5"}, {12, 20, "12/20"}, {21, 20, "20/20"}};
    for (const auto& c : cases)
        EXPECT_EQ(BattleHud::waveText(c.wave, c.waves), c.shown) << c.wave << " of " << c.waves;
}

TEST_F(Hud, EachCounterShowsTheNumberItIsGiven) {
    hud.place(HudNumbers{250, 20, 1, 5});
    EXPECT_EQ(text(bars.get(), battletag::kMoneyLabel), "250");
    EXPECT_EQ(text(bars.get(), battletag::kWaveLabel), "1/5");
    EXPECT_EQ(text(life, battletag::kLivesLabel), "20");
    EXPECT_EQ(text(bars.get(), battletag::kHudLivesLabel), "20");

    const HudNumbers later{1234567, 17, 6, 5};
    hud.show(BattleHud::Counter::Money, later, false);
    EXPECT_EQ(text(bars.get(), battletag::kMoneyLabel), "1234567");
    EXPECT_EQ(text(bars.get(), battletag::kWaveLabel), "1/5") << "only the counter asked for moves";
    hud.show(BattleHud::Counter::Waves, later, true);
    EXPECT_EQ(text(bars.get(), battletag::kWaveLabel), "5/5");
    hud.show(BattleHud::Counter::Lives, later, false);
    EXPECT_EQ(text(life, battletag::kLivesLabel), "17");
    EXPECT_EQ(text(bars.get(), battletag::kHudLivesLabel), "17");
}

// Only a drop flashes, and only when asked: a refresh at setup or a gain does not.
TEST_F(Hud, TheLivesFlashOnlyWhenTheyDropped) {
    hud.place(HudNumbers{0, 20, 1, 5});
    const struct {
        int lives;
        bool flash;
        int flashes;
    } steps[] = {{20, true, 0}, {19, false, 0}, {18, true, 1}, {18, true, 1}, {25, true, 1}, {3, true, 2}};
    for (const auto& s : steps) {
        hud.show(BattleHud::Counter::Lives, HudNumbers{0, s.lives, 1, 5}, s.flash);
        EXPECT_EQ(hud.escapesShown(), s.flashes) << s.lives;
    }
}

TEST_F(Hud, TheBarsKeepTheirTouchesWhileShown) {
    hud.place(HudNumbers{0, 20, 1, 5});
    EXPECT_TRUE(hud.covers({60, 600})) << "on the coin";
    EXPECT_FALSE(hud.covers({300, 300}));
    bars->setVisible(false);
    EXPECT_FALSE(hud.covers({60, 600}));
}

// Without the scene file's icons nothing is drawn and nothing breaks.
TEST(HudWithoutIcons, ShowsNothingAndKeepsNoTouch) {
    BattleHud hud;
    hud.attach(nullptr, nullptr, nullptr, nullptr);
    hud.place(HudNumbers{1, 2, 3, 4});
    hud.show(BattleHud::Counter::Money, HudNumbers{}, true);
    hud.show(BattleHud::Counter::Lives, HudNumbers{}, true);
    EXPECT_FALSE(hud.covers({0, 0}));
    EXPECT_EQ(hud.escapesShown(), 0);
}

} // namespace
