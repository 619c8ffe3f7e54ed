// The next wave's preview and the early call: the bonus for the ticks a call saves, the outlook against the
// enemies the wave really brings, a tap on the preview starting the wave at the next tick with the wave
// unchanged, and the calls refused while paused or while a wave is on its way.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/WaveCall.h"
#include "battle/view/Monster.h"
#include "battle/view/NextWavePreview.h"
#include "battle/view/WavePlanPanel.h"
#include "battle_test_support.h"
#include "engine/host_platform.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

eng::MenuItem* previewItem(GameLayer* battle) {
    eng::Node* menu = battle->btn_speed ? battle->btn_speed->getParent() : nullptr;
    return menu ? dynamic_cast<eng::MenuItem*>(menu->getChildByTag(3)) : nullptr;
}

void tapOn(eng::Node* node) {
    const eng::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition());
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Down, p);
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Up, p);
}

int money() {
    return GameValue::shareGameValue()->money;
}

// The parts of the preview's call row on show: the coin, the bonus and the timer bar (the row at y 17).
int callRowShown(eng::Node* item) {
    int shown = 0;
    for (eng::Node* child : item->getChildren())
        shown += child->isVisible() && std::abs(child->getPositionY() - 17) < 1 ? 1 : 0;
    return shown;
}

// Ticks the battle until it waits for wave `wave`; false past the limit.
bool untilWaitingFor(GameLayer* battle, int wave) {
    return battletest::tickUntil(
               battle,
               [&] { return wavecall::waitingForWave() && GameLayer::current()->state().cur_bo == wave; },
               5000) >= 0;
}

} // namespace

TEST(WaveCall, TheBonusIsHalfACoinPerTickSavedRoundedDown) {
    struct Case {
        int frameCur, ticksLeft, bonus;
    };
    // The spawn count runs from -80 (the wave just ended) to 19 (the next tick spawns).
    const Case cases[] = {{-80, 99, 49}, {-79, 98, 49}, {-18, 37, 18}, {18, 1, 0}, {19, 0, 0}, {20, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(wavecall::ticksLeft(c.frameCur, 20), c.ticksLeft) << c.frameCur;
        EXPECT_EQ(wavecall::earlyBonus(c.ticksLeft), c.bonus) << c.ticksLeft;
    }
    EXPECT_EQ(wavecall::earlyBonus(100), 50) << "the whole pause";
    EXPECT_EQ(wavecall::earlyBonus(-3), 0);
    EXPECT_EQ(wavecall::earlyBonus(1000), 50);
}

TEST(WaveCall, TheOutlookIsWhatTheWaveBrings) {
    for (int stage : {0, 9, 23}) {
        SCOPED_TRACE(stage);
        battletest::Start start;
        start.stage = stage;
        start.seed = 11;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        GameValue::shareGameValue()->life = 1000; // no defeat before the second wave is out
        std::map<int, int> spawned;               // per wave
        std::set<int> seen;
        const wavecall::WaveOutlook first = wavecall::outlook(stage, 1), second = wavecall::outlook(stage, 2);
        EXPECT_EQ(first.count, rules::waveSize(1));
        EXPECT_EQ(first.pictureKind, rules::enemyKind(stage, 0));
        for (int i = 0; i < 3000 && GameLayer::current()->state().cur_bo <= 2; ++i) {
            battletest::tick(battle);
            for (BattleUnit* m : battletest::units()) {
                if (m->isTower || !seen.insert(m->mId).second)
                    continue;
                const wavecall::WaveOutlook& o = GameLayer::current()->state().cur_bo == 1 ? first : second;
                ++spawned[GameLayer::current()->state().cur_bo];
                EXPECT_GE(m->maxHp, o.lifeMin) << "wave " << GameLayer::current()->state().cur_bo;
                EXPECT_LE(m->maxHp, o.lifeMax) << "wave " << GameLayer::current()->state().cur_bo;
                EXPECT_GE(m->kind, o.pictureKind);
                EXPECT_LT(m->kind, o.pictureKind + 4) << "one family";
            }
        }
        EXPECT_EQ(spawned[1], first.count);
        EXPECT_EQ(spawned[2], second.count);
        EXPECT_EQ(second.lifeMin, first.lifeMin + 3) << "three more life a wave";
    }
}

TEST(WaveCall, ATapOnThePreviewStartsTheWaveAtTheNextTickAndPaysForTheTimeSaved) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    eng::MenuItem* item = previewItem(battle);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getHandlerName(), "press_next_wave");
    ASSERT_TRUE(untilWaitingFor(battle, 2));
    EXPECT_EQ(wavecall::ticksLeftNow(), 99) << "on the tick the wave ended";
    battletest::tick(battle, 62);
    ASSERT_EQ(wavecall::ticksLeftNow(), 37);
    gametest::frames(1); // the preview shows what the battle waits for
    ASSERT_TRUE(item->isVisible());
    EXPECT_EQ(NextWavePreview::current()->dumpState()["bonusNow"].asInt(), 18);

    // With the build strip open (drawn over the plate where they meet) the plate takes no touch.
    const eng::Vec2 cell = battletest::onScreen(battle, rules::cellCentre({5, 6})); // free, beside the path
    battletest::tap(cell);
    gametest::frames(1);
    ASSERT_TRUE(battle->state().isInLan);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(item->isEnabled());
    battletest::tap(cell); // closes it
    gametest::frames(1);
    ASSERT_FALSE(battle->state().isInLan);
    EXPECT_TRUE(item->isEnabled());

    const int before = money();
    const long tick = battle->ticks();
    tapOn(item);
    EXPECT_EQ(money(), before + 18);
    EXPECT_EQ(NextWavePreview::current()->dumpState()["lastBonus"].asInt(), 18);
    EXPECT_EQ(GameLayer::current()->state().cur_bo_m, 0);
    battletest::tick(battle);
    EXPECT_EQ(battle->ticks(), tick + 1);
    EXPECT_EQ(GameLayer::current()->state().cur_bo_m, 1) << "the first enemy comes at the next tick";
    EXPECT_EQ(GameLayer::current()->state().cur_bo, 2);

    eng::clearLogLines();
    EXPECT_EQ(wavecall::callEarly(), -1) << "the wave is on its way";
    EXPECT_TRUE(eng::logContains("the next wave cannot be called now"));
    EXPECT_EQ(money(), before + 18);
    // The rest of the wave comes at its usual pace, as many as ever.
    ASSERT_GE(battletest::tickUntil(
                  battle, [] { return GameLayer::current()->state().bo_end; }, 1000),
              0);
    EXPECT_EQ(GameLayer::current()->state().cur_bo_m, rules::waveSize(2));
}

// A tap on the preview at the first, a middle and the last tick of the pause between waves 1 and 2: each
// pays half a coin a tick left, rounded down, and wave 2 comes in at the next tick as ever.
TEST(WaveCall, ATapAtAnyTickOfThePausePaysForTheTicksLeft) {
    struct Case {
        int ticksLeft, bonus;
    };
    for (const Case c : {Case{99, 49}, Case{37, 18}, Case{0, 0}}) {
        SCOPED_TRACE(c.ticksLeft);
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        eng::MenuItem* item = previewItem(battle);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(untilWaitingFor(battle, 2));
        battletest::tick(battle, 99 - c.ticksLeft);
        ASSERT_EQ(wavecall::ticksLeftNow(), c.ticksLeft);
        gametest::frames(1); // the preview shows what the battle waits for (a frame, no tick)
        ASSERT_EQ(wavecall::ticksLeftNow(), c.ticksLeft);
        ASSERT_TRUE(item->isVisible());
        ASSERT_TRUE(item->isEnabled());
        EXPECT_EQ(NextWavePreview::current()->dumpState()["bonusNow"].asInt(), c.bonus);
        const int before = money();
        tapOn(item);
        EXPECT_EQ(money(), before + c.bonus);
        EXPECT_EQ(NextWavePreview::current()->dumpState()["lastBonus"].asInt(), c.bonus);
        EXPECT_EQ(NextWavePreview::current()->dumpState()["calls"].asInt(), 1);
        battletest::tick(battle);
        EXPECT_EQ(GameLayer::current()->state().cur_bo, 2);
        EXPECT_EQ(GameLayer::current()->state().cur_bo_m, 1) << "the first enemy comes at the next tick";
    }
}

// Through the whole pause the bonus's figure stands clear of the timer's track, which the plate draws
// from x 134 (at "+41" the figure reached into it), and clear of the coin before it.
TEST(WaveCall, TheBonusFigureKeepsClearOfTheTimer) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    eng::MenuItem* item = previewItem(battle);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(untilWaitingFor(battle, 2));
    constexpr float kTrackX = 134;
    std::set<std::string> seen;
    for (int f = 0; f < 400 && wavecall::waitingForWave(); ++f, gametest::frames(1)) {
        const eng::Label* figure = nullptr;
        const eng::Node* coin = nullptr;
        for (eng::Node* child : item->getChildren())
            if (child->isVisible() && std::abs(child->getPositionY() - 17) < 1) {
                if (auto* label = dynamic_cast<eng::Label*>(child))
                    figure = label;
                else if (child->getPositionX() < kTrackX)
                    coin = child;
            }
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(coin, nullptr);
        seen.insert(figure->getString());
        const eng::Rect box = figure->boundingBox();
        EXPECT_LT(box.maxX(), kTrackX) << figure->getString();
        EXPECT_GT(box.minX(), coin->boundingBox().maxX()) << figure->getString();
    }
    EXPECT_TRUE(seen.count("+49") && seen.count("+41") && seen.count("+0")) << "every figure of the pause";
}

TEST(WaveCall, NoCallWhilePausedAndTheWholePauseIsWorthFortyNine) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(untilWaitingFor(battle, 2));
    battle->pressSys(nullptr);
    const int before = money();
    EXPECT_FALSE(wavecall::waitingForWave());
    EXPECT_EQ(wavecall::callEarly(), -1) << "paused";
    EXPECT_EQ(money(), before);
    EXPECT_EQ(GameLayer::current()->state().create_mon_frame_cur, -80) << "the spawn count untouched";
    GameLayer::current()->state().inSys = false; // the panel's resume, without its animation
    EXPECT_EQ(wavecall::callEarly(), 49) << "the whole pause saved";
    EXPECT_EQ(money(), before + 49);
    EXPECT_EQ(GameLayer::current()->state().create_mon_frame_cur,
              GameLayer::current()->state().create_mon_frame - 1);
    // At the start the first wave comes at the next tick: a call then is worth nothing.
    battletest::startBattle(0);
    EXPECT_TRUE(wavecall::waitingForWave());
    EXPECT_EQ(wavecall::ticksLeftNow(), 0);
    EXPECT_EQ(wavecall::callEarly(), 0);
}

TEST(WaveCall, ThePausePanelShowsTheWholePlanAndTheWaveNow) {
    for (int stage : {0, 15}) {
        SCOPED_TRACE(stage);
        GameLayer* battle = battletest::startBattle(stage);
        ASSERT_NE(battle, nullptr);
        WavePlanPanel* plan = WavePlanPanel::current();
        ASSERT_NE(plan, nullptr);
        const Json::Value lines = plan->dumpState()["lines"];
        ASSERT_EQ(static_cast<int>(lines.size()), rules::waveCount(stage));
        for (const Json::Value& l : lines) {
            const int wave = l["wave"].asInt();
            const wavecall::WaveOutlook o = wavecall::outlook(stage, wave);
            EXPECT_EQ(l["count"].asInt(), rules::waveSize(wave));
            EXPECT_EQ(l["lifeMin"].asInt(), o.lifeMin);
            const std::string text = l["text"].asString();
            EXPECT_NE(text.find("x" + std::to_string(o.count)), std::string::npos) << text;
            EXPECT_NE(text.find(std::to_string(o.lifeMin) + "-" + std::to_string(o.lifeMax)),
                      std::string::npos)
                << text;
        }
        GameValue::shareGameValue()->life = 1000;
        ASSERT_TRUE(untilWaitingFor(battle, 2));
        battle->pressSys(nullptr);
        gametest::frames(2);
        EXPECT_EQ(plan->dumpState()["current"].asInt(), 2);
    }
}

// At the start the battle waits a single tick for its first wave: the preview then shows that wave while it
// comes in, until its last enemy is out, with nothing to call (the item takes no press, and a tap there pays
// nothing and calls nothing).
TEST(WaveCall, AtTheStartThePreviewShowsTheFirstWaveWhileItComesIn) {
    GameLayer* battle = battletest::startBattle(3);
    ASSERT_NE(battle, nullptr);
    eng::MenuItem* item = previewItem(battle);
    ASSERT_NE(item, nullptr);
    GameValue::shareGameValue()->life = 1000;
    const int before = money();
    int framesShown = 0;
    bool tapped = false;
    for (int f = 0; f < 2000 && GameLayer::current()->state().cur_bo_m < rules::waveSize(1); ++f) {
        gametest::frames(1);
        const BattleState& s = GameLayer::current()->state();
        if (s.cur_bo_m == 0 || s.cur_bo_m >= rules::waveSize(1))
            continue;
        const Json::Value shown = NextWavePreview::current()->dumpState();
        ASSERT_TRUE(shown["shown"].asBool()) << "enemy " << s.cur_bo_m << " of the first wave";
        EXPECT_TRUE(shown["started"].asBool());
        EXPECT_EQ(shown["wave"].asInt(), 1);
        EXPECT_EQ(shown["count"].asInt(), rules::waveSize(1));
        EXPECT_EQ(shown["ticksLeft"].asInt(), 0);
        EXPECT_FALSE(item->isEnabled()) << "nothing to call";
        EXPECT_EQ(callRowShown(item), 0) << "no coins and no timer while nothing can be called";
        ++framesShown;
        if (!tapped && s.cur_bo_m == 3) {
            tapped = true;
            const int spawned = s.cur_bo_m;
            tapOn(item);
            EXPECT_EQ(GameLayer::current()->state().cur_bo_m, spawned);
            EXPECT_EQ(NextWavePreview::current()->dumpState()["calls"].asInt(), 0);
        }
    }
    EXPECT_TRUE(tapped);
    // Seven spawns 20 ticks apart after the first: 140 ticks of three frames.
    EXPECT_EQ(framesShown, (rules::waveSize(1) - 1) * 20 * 3);
    gametest::frames(1);
    EXPECT_FALSE(NextWavePreview::current()->dumpState()["shown"].asBool()) << "the last enemy is out";
    EXPECT_FALSE(NextWavePreview::current()->dumpState()["started"].asBool());
    EXPECT_EQ(money(), before) << "no coins paid by the tap (no tower, no bounty)";
    // In the pause after it the call's row is back (the tap on the disabled plate was the battlefield's: it
    // chose the cell under it, so that strip is closed first).
    if (battle->state().isInLan)
        battletest::tap(eng::Vec2(100, 100));
    ASSERT_TRUE(untilWaitingFor(battle, 2));
    gametest::frames(1);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(callRowShown(item), 3) << "the coin, the bonus and the timer";
}
