// Fast-forward: the battle at x2 and x3 is, tick for tick, the battle at x1. A plan of inputs (a pan,
// builds, a pause, upgrades, a sale) goes in at the same fixed steps at every speed; the battle's section
// of the state is compared byte for byte at the same steps, and the outcome at the end. Beside it the
// speed's rules: x1 at the start of every battle, unchanged while paused, x1 for screens over the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

using eng::Vec2;

eng::Director& director() {
    return eng::Director::instance();
}

Vec2 worldOf(const eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

void tapAt(Vec2 p) {
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Down, p);
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Up, p);
}

eng::Node* pauseButton(GameLayer* battle) {
    return battle->btn_speed ? battle->btn_speed->getParent()->getChildByTag(1) : nullptr;
}

eng::Node* panelItem(GameLayer* battle, int tag) {
    for (eng::Node* child : battle->sys_bg->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            return menu->getChildByTag(tag);
    return nullptr;
}

// Free cells beside the path of the stage, each with the path cell next to it (a tap there closes the
// popups), on screen below the HUD.
struct Place {
    MapCell cell, path;
};
std::vector<Place> placesBesideThePath(GameLayer* battle, int stage) {
    std::vector<Place> places;
    std::set<std::pair<int, int>> taken;
    for (int i = 0; i + 1 < kPathPoints; ++i) {
        MapCell a = map_point[stage][i], b = map_point[stage][i + 1];
        if (b.col == 0 && b.row == 0)
            break;
        const int dc = b.col > a.col   ? 1
                       : b.col < a.col ? -1
                                       : 0,
                  dr = b.row > a.row   ? 1
                       : b.row < a.row ? -1
                                       : 0;
        const int steps = std::abs(b.col - a.col) + std::abs(b.row - a.row);
        for (int s = 1; s < steps; s += 2) {
            MapCell on{a.col + dc * s, a.row + dr * s};
            MapCell beside = a.row == b.row ? MapCell{on.col, on.row + 1} : MapCell{on.col + 1, on.row};
            Vec2 v = battle->getPointInView(rules::cellCentre(beside));
            if (v.x < 60 || v.x > 900 || v.y < 60 || v.y > 470 || taken.count({beside.col, beside.row}) ||
                battle->isBlockedTile(beside.col, 9 - beside.row) ||
                !battle->isBlockedTile(on.col, 9 - on.row))
                continue;
            taken.insert({beside.col, beside.row});
            places.push_back({beside, on});
        }
    }
    return places;
}

// One input of the plan, at a step counted from the battle's setup. Every step is a multiple of 6, so
// at x2 and x3 a frame boundary falls on it (frames run one step while the battle is paused).
struct Input {
    long step;
    const char* what;
    std::function<void(GameLayer*)> act;
};

std::vector<Input> planFor(GameLayer* probe, int stage) {
    const std::vector<Place> p = placesBesideThePath(probe, stage);
    if (p.size() < 4)
        return {};
    auto screen = [](GameLayer* b, MapCell c) { return b->getPointInView(rules::cellCentre(c)); };
    auto touch = [](eng::host::TouchPhase phase, Vec2 at) {
        return [phase, at](GameLayer*) { eng::host::touchAtDesignPoint(phase, at); };
    };
    auto openMenuOf = [&](size_t i) { return [=](GameLayer* b) { tapAt(screen(b, p[i].cell)); }; };
    auto menuButton = [](int tag) {
        return [tag](GameLayer* b) { tapAt(worldOf(b->layer_sheng->getChildByTag(tag))); };
    };
    auto closeBy = [&](size_t i) { return [=](GameLayer* b) { tapAt(screen(b, p[i].path)); }; };
    auto build = [&](int kind, size_t i) {
        return [=](GameLayer* b) { b->buildAt(kind, p[i].cell.col, p[i].cell.row); };
    };
    using Phase = eng::host::TouchPhase;
    return {
        {6, "pan down", touch(Phase::Down, {480, 300})},
        {12, "pan", touch(Phase::Move, {430, 330})},
        {18, "pan", touch(Phase::Move, {380, 350})},
        {24, "pan up", touch(Phase::Up, {380, 350})},
        {30, "pan back down", touch(Phase::Down, {380, 350})},
        {42, "pan back", touch(Phase::Move, {480, 300})},
        {48, "pan back up", touch(Phase::Up, {480, 300})},
        {60, "build A", build(2, 0)},
        {60, "build B", build(2, 1)},
        {66, "build C", build(5, 2)},
        {72, "build D", build(0, 3)},
        {600, "pause", [](GameLayer* b) { tapAt(worldOf(pauseButton(b))); }},
        {606, "speed refused while paused", [](GameLayer* b) { b->pressSpeed(nullptr); }},
        {690, "resume", [](GameLayer* b) { tapAt(worldOf(panelItem(b, 0))); }},
        {1200, "open A", openMenuOf(0)},
        {1230, "upgrade A", menuButton(1)},
        {1242, "close", closeBy(0)},
        {2400, "open B", openMenuOf(1)},
        {2430, "sell B", menuButton(0)},
        {2442, "close", closeBy(1)},
        {2460, "build B again", build(3, 1)},
        {3000, "open A", openMenuOf(0)},
        {3030, "upgrade A", menuButton(1)},
        {3042, "close", closeBy(0)},
    };
}

struct Played {
    std::map<long, std::string> battleAt; // the battle's section at every 120th step, while it is on screen
    long leftAt = -1;                     // the step the battle scene was replaced
    long ticksAtEnd = 0;
    bool isWin = false;
    int money = 0, limitStage = 0, curStage = 0;
    std::string missed; // inputs whose step no frame boundary met
};

Played play(int stage, int speed) {
    battletest::Start start;
    start.stage = stage;
    start.money = 1200;
    start.seed = 11;
    GameLayer* battle = battletest::startBattle(start);
    Played out;
    if (!battle)
        return out;
    const std::vector<Input> plan = planFor(battle, stage);
    if (plan.empty()) {
        out.missed = "no places beside the path";
        return out;
    }
    director().setDrawEveryFrame(false); // the state is compared, not the pictures
    EXPECT_TRUE(battle->setSpeed(speed));
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const uint64_t base = director().getTotalSteps();
    size_t next = 0;
    for (int frame = 0; frame < 40000; ++frame) {
        const long step = static_cast<long>(director().getTotalSteps() - base);
        const bool onScreen = GameLayer::current() == battle && battle->isRunning();
        if (!onScreen) {
            out.leftAt = step;
            break;
        }
        out.ticksAtEnd = battle->ticks();
        out.isWin = battle->state().isWin; // decided before the battle leaves the screen
        if (step % 120 == 0)
            out.battleAt[step] = Json::writeString(writer, battle->dumpState());
        for (; next < plan.size() && plan[next].step <= step; ++next) {
            if (plan[next].step < step)
                out.missed += std::string(plan[next].what) + " ";
            else
                plan[next].act(battle);
        }
        gametest::frames(1);
    }
    // Until the stage list has taken over (the end animation and the switch).
    gametest::frames(200);
    GameValue* value = GameValue::shareGameValue();
    out.money = value->money;
    out.limitStage = value->limitStage;
    out.curStage = value->curStage;
    director().setDrawEveryFrame(true);
    return out;
}

TEST(BattleSpeed, AtTwoAndThreeTheBattleIsTickForTickTheBattleAtOne) {
    const Played x1 = play(0, 1);
    ASSERT_TRUE(x1.missed.empty()) << x1.missed;
    ASSERT_GT(x1.leftAt, 0) << "stage 0 ended within the run";
    EXPECT_TRUE(x1.isWin) << "the plan wins stage 0";
    {
        // The plan did what it says: four towers after the sale and the new build, one of them upgraded
        // twice, and the pause held the clock (ticks lag the steps).
        Json::Value after;
        ASSERT_TRUE(x1.battleAt.count(3120));
        ASSERT_TRUE(Json::Reader().parse(x1.battleAt.at(3120), after));
        int towers = 0, topLevel = 0;
        for (const Json::Value& u : after["units"]) {
            towers += u["isTower"].asBool();
            topLevel = std::max(topLevel, u["isTower"].asBool() ? u["level"].asInt() : 0);
        }
        EXPECT_EQ(towers, 4);
        EXPECT_EQ(topLevel, 3);
    }
    for (int speed : {2, 3}) {
        const Played xN = play(0, speed);
        EXPECT_TRUE(xN.missed.empty()) << "x" << speed << ": " << xN.missed;
        // At x3 the steps of a frame stop at the switch, so the battle leaves at the same step.
        EXPECT_EQ(xN.leftAt, x1.leftAt) << "x" << speed;
        EXPECT_EQ(xN.ticksAtEnd, x1.ticksAtEnd) << "x" << speed;
        size_t compared = 0;
        for (const auto& [step, section] : x1.battleAt) {
            auto it = xN.battleAt.find(step);
            if (it == xN.battleAt.end()) {
                ADD_FAILURE() << "x" << speed << " has no frame ending at step " << step;
                continue;
            }
            ++compared;
            if (it->second != section) {
                ADD_FAILURE() << "x" << speed << ": the battle differs at step " << step;
                break;
            }
        }
        EXPECT_EQ(compared, x1.battleAt.size());
        EXPECT_EQ(xN.isWin, x1.isWin) << "x" << speed;
        EXPECT_EQ(xN.money, x1.money) << "x" << speed;
        EXPECT_EQ(xN.limitStage, x1.limitStage) << "x" << speed;
        EXPECT_EQ(xN.curStage, x1.curStage) << "x" << speed;
    }
}

bool showsFrame(GameLayer* battle, const std::string& frame) {
    auto* image = dynamic_cast<eng::Sprite*>(battle->btn_speed->getNormalImage());
    eng::SpriteFrame* wanted = eng::SpriteFrameCache::instance().spriteFrameByName(frame);
    return image && wanted && image->isFrameDisplayed(wanted);
}

TEST(BattleSpeed, TheButtonCyclesAndShowsTheSpeedAndEachBattleStartsAtOne) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->btn_speed, nullptr);
    EXPECT_EQ(battle->speed(), 1);
    EXPECT_TRUE(showsFrame(battle, "hud_speed1.png"));
    const int cycle[] = {2, 3, 1, 2};
    for (int want : cycle) {
        tapAt(worldOf(battle->btn_speed));
        EXPECT_EQ(battle->speed(), want);
        EXPECT_TRUE(showsFrame(battle, "hud_speed" + std::to_string(want) + ".png")) << want;
        const uint64_t before = director().getTotalSteps();
        gametest::frames(1);
        EXPECT_EQ(director().getTotalSteps() - before, static_cast<uint64_t>(want)) << "steps of one frame";
    }
    EXPECT_FALSE(battle->setSpeed(0));
    EXPECT_FALSE(battle->setSpeed(4));
    EXPECT_EQ(battle->speed(), 2);

    GameLayer* next = battletest::startBattle(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->speed(), 1) << "a new battle starts at x1";
    EXPECT_EQ(GameLayer::stepsPerFrameNow(), 1);
}

TEST(BattleSpeed, APausedBattleKeepsItsSpeedAndItsPanelRunsAtOne) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->setSpeed(3));
    battle->pressSys(nullptr);
    eng::clearLogLines();
    EXPECT_FALSE(battle->setSpeed(2));
    battle->pressSpeed(nullptr);
    eng::host::requestSpeed(1);
    EXPECT_EQ(battle->speed(), 3) << "frozen while paused";
    EXPECT_TRUE(eng::logContains("the speed stays x3 while the battle is paused"));
    const uint64_t before = director().getTotalSteps();
    const long ticks = battle->ticks();
    gametest::frames(6);
    EXPECT_EQ(director().getTotalSteps() - before, 6u) << "one step a frame while paused";
    EXPECT_EQ(battle->ticks() - ticks, 2) << "the battle clock at its own pace";
    battle->pressSysItem(panelItem(battle, 0));
    EXPECT_EQ(GameLayer::stepsPerFrameNow(), 3) << "resumed at the speed it had";
}

TEST(BattleSpeed, ScreensOverTheBattleAndTheMenusRunAtOne) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->setSpeed(3));
    battle->pressShang(nullptr); // the shop is pushed over the battle, through a fade
    gametest::frames(1);
    EXPECT_EQ(GameLayer::stepsPerFrameNow(), 1) << "the fade is not fast-forwarded";
    gametest::frames(90);
    ASSERT_FALSE(battle->isRunning());
    EXPECT_EQ(GameLayer::stepsPerFrameNow(), 1) << "the shop is not fast-forwarded";
    eng::clearLogLines();
    eng::host::requestSpeed(2);
    EXPECT_TRUE(eng::logContains("no battle is on screen"));
    EXPECT_EQ(battle->speed(), 3) << "kept for the battle's return";

    gametest::resetToStandIn();
    EXPECT_EQ(GameLayer::current(), nullptr);
    const uint64_t before = director().getTotalSteps();
    gametest::frames(3);
    EXPECT_EQ(director().getTotalSteps() - before, 3u);
}

} // namespace
