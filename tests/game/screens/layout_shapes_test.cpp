// Every phone shape from 4:3 to 21:9: each screen and each popup of the battle is walked at the frame
// size, and every button the state dump lists, the HUD's icons and labels, and the controls each screen
// must offer lie wholly inside the frame (measured through the frame's own pixels, not through the
// layer's visible rectangle). A partly cut control, a control left out of the frame or a popup that
// opens off screen fails the shape.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/GameLayer.h"
#include "battle/view/TowerHoldCard.h"
#include "battle/view/UpgradePreview.h"
#include "battle/view/WavePlanPanel.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/StateDump.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "engine/settings_store.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "game/battle/battle_test_support.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "promo/MoreGame.h"
#include "screens/StageLayer.h"
#include "state/SavedBattle.h"
#include "state/StageReport.h"
#include "widgets/BannerText.h"
#include "widgets/ReportCard.h"

namespace {

struct Shape {
    int width, height;
};

void PrintTo(const Shape& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}

// The design rectangle that lands on the frame's pixels.
eng::Rect screenInDesign() {
    eng::RenderView* view = eng::RenderView::instance();
    const eng::Size frame = view->getFrameSize();
    const eng::Vec2 topLeft = view->screenToDesign(eng::Vec2(0, 0));
    const eng::Vec2 bottomRight = view->screenToDesign(eng::Vec2(frame.width, frame.height));
    return {topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
}

bool inside(const eng::Rect& box, const eng::Rect& screen) {
    constexpr float kSlack = 0.01f;
    return box.minX() >= screen.minX() - kSlack && box.maxX() <= screen.maxX() + kSlack &&
           box.minY() >= screen.minY() - kSlack && box.maxY() <= screen.maxY() + kSlack;
}

// Two boxes share some area (boxes that only touch do not).
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

eng::Rect rectOf(const Json::Value& button) {
    const Json::Value& r = button["rect"];
    return {r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat()};
}

std::string describe(const eng::Rect& r) {
    std::ostringstream s;
    s << "[" << r.minX() << ", " << r.minY() << " .. " << r.maxX() << ", " << r.maxY() << "]";
    return s.str();
}

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, size.width, size.height));
}

class LayoutOverShapes : public screentest::ScreenTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        screentest::ScreenTest::SetUp();
        view_ = eng::RenderView::instance();
        ASSERT_NE(view_, nullptr);
        // Nothing is drawn: the layout alone is under test, at any frame size.
        useFrame(GetParam().width, GetParam().height);
        // The more-games button joins every scene built from here on.
        eng::SettingsStore::instance().setStringForKey("ol_showMore", "true");
        MoreGame::shareMoreGame()->reInitValue();
    }
    void TearDown() override {
        eng::SettingsStore::instance().setStringForKey("ol_showMore", "false");
        MoreGame::shareMoreGame()->reInitValue();
        screentest::ScreenTest::TearDown();
        useFrame(960, 640);
    }
    void useFrame(int width, int height) {
        view_->setRenderDevice(eng::RenderDevice::createNull(width, height));
        view_->setFrameSize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
        Game::applyDesignResolution(view_);
        // Pictures come from the folders of the new design resolution.
        eng::TextureCache::instance().removeAllTextures();
    }

    // Every button the dump lists lies inside the frame, and each handler named in `wanted` is among them
    // as often as asked.
    void expectButtons(const std::string& where, const std::map<std::string, int>& wanted) {
        SCOPED_TRACE(where);
        const eng::Rect screen = screenInDesign();
        const Json::Value dump = StateDump::collect();
        std::map<std::string, int> seen;
        for (const Json::Value& b : dump["buttons"]) {
            const Json::Value& r = b["rect"];
            const eng::Rect box(r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat());
            const std::string handler = b["handler"].asString();
            EXPECT_TRUE(inside(box, screen))
                << "button \"" << handler << "\" tag " << b["tag"].asInt() << " at " << describe(box)
                << " is not wholly on the screen " << describe(screen);
            if (inside(box, screen))
                ++seen[handler];
        }
        for (const auto& [handler, count] : wanted)
            EXPECT_EQ(seen[handler], count) << "buttons \"" << handler << "\" on screen";
    }
    // The one button of `handler` the dump lists lies over no other button; true when it is listed.
    // `mustShow` false: it may be missing (hidden), and then there is nothing to check.
    bool expectClear(const std::string& where, const std::string& handler, bool mustShow = true) {
        SCOPED_TRACE(where);
        const Json::Value dump = StateDump::collect();
        std::vector<Json::Value> mine, others;
        for (const Json::Value& b : dump["buttons"]) {
            const std::string h = b["handler"].asString();
            (h == handler ? mine : others).push_back(b);
        }
        if (mine.empty() && !mustShow)
            return false;
        EXPECT_EQ(mine.size(), 1u) << "buttons \"" << handler << "\"";
        if (mine.empty())
            return false;
        const eng::Rect box = rectOf(mine.front());
        for (const Json::Value& b : others)
            EXPECT_FALSE(overlap(box, rectOf(b)))
                << "\"" << handler << "\" at " << describe(box) << " lies over \"" << b["handler"].asString()
                << "\" tag " << b["tag"].asInt() << " at " << describe(rectOf(b));
        return true;
    }
    void expectInside(const std::string& what, const eng::Node* node) {
        ASSERT_NE(node, nullptr) << what;
        const eng::Rect box = worldBox(node);
        EXPECT_TRUE(inside(box, screenInDesign()))
            << what << " at " << describe(box) << " is not wholly on the screen "
            << describe(screenInDesign());
    }

    eng::RenderView* view_ = nullptr;
};

TEST_P(LayoutOverShapes, EveryScreenShowsItsControlsWhole) {
    // The logo splash: its close button.
    screentest::show(SceneId::Logo, SceneSwitch::Replace);
    expectButtons("logo", {});
    EXPECT_GE(StateDump::collect()["buttons"].size(), 1u) << "the logo's close button";

    screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
    expectButtons("main menu", {{"press", 1}, {"press_left", 1}, {"press_right", 1}, {"PressMore", 1}});
    screentest::show(SceneId::ExitGame, SceneSwitch::Push);
    expectButtons("exit dialog", {{"but_yes", 1}, {"but_no", 1}});
    screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
    screentest::show(SceneId::SoundSettings, SceneSwitch::Push);
    expectButtons("sound settings", {{"press", 1}, {"close", 1}});
    screentest::show(SceneId::Shop, SceneSwitch::Replace);
    expectButtons("shop", {{"press", 4}, {"back", 1}});

    screentest::show(SceneId::ModeSelect, SceneSwitch::Replace);
    expectButtons("map-set list", {{"press", 3}, {"back", 1}});
    for (int mode = 0; mode < 3; ++mode) {
        values().curMode = mode;
        screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
        expectButtons("stage list " + std::to_string(mode), {{"press", 8}, {"back", 1}});
    }
    screentest::show(SceneId::Help, SceneSwitch::Replace);
    expectButtons("help", {{"back", 1}});
    screentest::show(SceneId::About, SceneSwitch::Replace);
    expectButtons("about", {{"back", 1}});
    values().tutorialShown = false;
    screentest::show(SceneId::Tutorial, SceneSwitch::Replace);
    expectButtons("tutorial page", {{"press", 1}});

    // The recommendation screen over the main menu.
    screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
    MoreGame* more = MoreGame::shareMoreGame();
    more->busy = true;
    more->showTuiJian();
    gametest::frames(2);
    expectButtons("recommendation screen", {{"pressBut", 2}, {"pressBack", 1}});
    more->busy = false;
}

// The battle's free cells of one row (rows from the bottom), left to right.
std::vector<int> freeColumns(GameLayer* battle, int row) {
    std::vector<int> cols;
    const int columns =
        static_cast<int>(battle->main->getContentSize().width) / GameLayer::current()->state().oneh;
    for (int col = 0; col < columns; ++col)
        if (!battle->isBlockedTile(col, 9 - row))
            cols.push_back(col);
    return cols;
}

bool underAButton(eng::Vec2 p) {
    const Json::Value dump = StateDump::collect();
    for (const Json::Value& b : dump["buttons"]) {
        const Json::Value& r = b["rect"];
        if (eng::Rect(r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat()).containsPoint(p))
            return true;
    }
    return false;
}

TEST_P(LayoutOverShapes, TheBattlesHudAndPopupsStayOnScreen) {
    battletest::Start start;
    start.money = 100000;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    screentest::settle();
    // The next wave's plate waits under the buttons (the spawns are stopped: the battle waits for a wave).
    expectButtons("battle",
                  {{"press_shang", 1}, {"press_sys", 1}, {"press_speed", 1}, {"press_next_wave", 1}});
    expectInside("coin icon", battle->sp_money.get());
    expectInside("wave icon", battle->sp_bo.get());
    expectInside("money label", battle->sp_money->getParent()->getChildByTag(103));
    expectInside("wave label", battle->sp_bo->getParent()->getChildByTag(110));
    expectInside("tutorial hint", battle->sp_teach.get());
    // The lives heart stands on the map at the path's end: wholly on screen or wholly off it, never cut.
    {
        const eng::Rect heart = worldBox(battle->sp_life);
        const eng::Rect screen = screenInDesign();
        const bool off = heart.minX() >= screen.maxX() || heart.maxX() <= screen.minX();
        EXPECT_TRUE(off || inside(heart, screen))
            << "lives heart at " << describe(heart) << ", screen " << describe(screen);
    }

    const eng::Rect screen = screenInDesign();
    const eng::Vec2 middle(screen.midX(), screen.midY());
    bool built = false;
    int undoBesideMenu = 0;
    for (int row = 0; row < 10; ++row) {
        std::vector<int> cols = freeColumns(battle, row);
        if (cols.empty())
            continue;
        // The leftmost and the rightmost free cell of the row, so both sides of the strip's limits show.
        std::vector<int> ends{cols.front()};
        if (cols.back() != cols.front())
            ends.push_back(cols.back());
        for (int col : ends) {
            SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
            const eng::Vec2 centre(static_cast<float>(col * GameLayer::current()->state().oneh +
                                                      GameLayer::current()->state().oneh / 2),
                                   static_cast<float>(row * GameLayer::current()->state().oneh +
                                                      GameLayer::current()->state().oneh / 2));
            // Pan until the cell is on screen, with room to spare so the drag is a real drag. What counts
            // is the part of the cell the background picture covers (the bottom row reaches 32 points below
            // it, where nothing is drawn).
            auto cellOnScreen = [&] {
                const eng::Rect cell = battle->tmx_map->nodeToWorldTransform().applyToRect(
                    eng::Rect(centre.x - GameLayer::current()->state().oneh / 2.0f,
                              centre.y - GameLayer::current()->state().oneh / 2.0f,
                              GameLayer::current()->state().oneh, GameLayer::current()->state().oneh));
                const eng::Rect picture = worldBox(battle->main);
                const float bottom = std::fmax(cell.minY(), picture.minY());
                return eng::Rect(cell.minX(), bottom, cell.size.width, cell.maxY() - bottom);
            };
            eng::Vec2 at = battletest::onScreen(battle, centre);
            if (!inside(cellOnScreen(), screen)) {
                const float margin = GameLayer::current()->state().oneh * 1.5f;
                eng::Vec2 goal(std::fmin(std::fmax(at.x, screen.minX() + margin), screen.maxX() - margin),
                               std::fmin(std::fmax(at.y, screen.minY() + margin), screen.maxY() - margin));
                battletest::touch(middle, middle + (goal - at), 8);
                gametest::frames(1);
                at = battletest::onScreen(battle, centre);
            }
            ASSERT_TRUE(inside(cellOnScreen(), screen))
                << "the map cannot be panned so that the cell is on screen: it stands at "
                << describe(cellOnScreen());
            if (underAButton(at) || battle->touchOnHud(at))
                continue; // under the HUD: a tap there is the button's or the bar's
            battletest::tap(at);
            gametest::runSeconds(0.7f);
            ASSERT_TRUE(GameLayer::current()->state().isInLan)
                << "the tap at " << at.x << "," << at.y << " opened no strip (paused "
                << GameLayer::current()->state().inSys << ")";
            expectButtons("build strip", {{"press_icon", 7}});
            // From the second cell on, the last build's undo is still to be had (no enemy comes, so the
            // tower never fires): shown, it lies over none of the strip's icons nor any other button.
            if (built) {
                ASSERT_TRUE(StateDump::collect()["undo"]["available"].asBool());
            }
            expectClear("build strip", "press_undo", false);
            // The card of a held icon, at both ends of the strip, stands wholly on screen (and the icon gets
            // the press, also where the strip lies over the next-wave plate).
            for (int kind : {0, 6}) {
                const eng::Node* icon = battle->menu_lan->getChildByTag(kind);
                const eng::Vec2 p = icon->getParent()->convertToWorldSpace(icon->getPosition());
                eng::host::touchAtDesignPoint(eng::host::TouchPhase::Down, p);
                gametest::frames(20);
                expectInside("the card of icon " + std::to_string(kind),
                             TowerHoldCard::current()->cardNode());
                eng::host::touchAtDesignPoint(eng::host::TouchPhase::Move, p + eng::Vec2(0, 300));
                eng::host::touchAtDesignPoint(eng::host::TouchPhase::Up, p + eng::Vec2(0, 300));
                gametest::frames(1);
            }
            ASSERT_TRUE(GameLayer::current()->state().isInLan) << "slid off: the strip stays open";
            // Build through the strip, then open the new tower's menu.
            ASSERT_TRUE(screentest::press("press_icon", 2));
            gametest::runSeconds(0.3f); // the strip slides away first
            battletest::tap(battletest::onScreen(battle, centre));
            gametest::runSeconds(0.4f);
            // Within 3 s of the build its undo stands under the coins, clear of the menu's buttons, or
            // steps aside where the menu comes near it.
            built = true;
            expectButtons("tower menu", {{"press_chai", 1}, {"press_sheng", 1}});
            ASSERT_TRUE(StateDump::collect()["undo"]["available"].asBool());
            undoBesideMenu += expectClear("tower menu", "press_undo", false) ? 1 : 0;
            // What the upgrade adds, over its button, reads whole.
            ASSERT_NE(UpgradePreview::current(), nullptr);
            expectInside("the upgrade's gain", UpgradePreview::current()->gain());
            battletest::tap(battletest::onScreen(battle, centre));
            gametest::runSeconds(0.4f);
        }
    }

    EXPECT_GT(undoBesideMenu, 0) << "the undo never showed beside a tower menu";

    ASSERT_TRUE(screentest::press("press_sys"));
    gametest::runSeconds(0.8f);
    expectButtons("pause panel", {{"press_sys_item", 4}});
    ASSERT_NE(WavePlanPanel::current(), nullptr);
    expectInside("the wave plan beside the pause panel", WavePlanPanel::current()->plate());
    // ... and lies over none of the panel's buttons.
    {
        const eng::Rect plan = worldBox(WavePlanPanel::current()->plate());
        for (const Json::Value& b : StateDump::collect()["buttons"])
            EXPECT_FALSE(overlap(plan, rectOf(b)))
                << "the wave plan at " << describe(plan) << " lies over \"" << b["handler"].asString()
                << "\" tag " << b["tag"].asInt() << " at " << describe(rectOf(b));
    }
    // It rests at the centre of what is visible (the middle of a 640- or 768-high screen, or of the band),
    // unless its title or the plan would then lie over the HUD's top row (from 19.5:9 on): then under that
    // row, shrunk to fit. Either way the panel, its title and the plan stand between that row and the foot.
    const eng::Vec2 panel = battle->sys_bg->getParent()->convertToWorldSpace(battle->sys_bg->getPosition());
    if (battle->sys_bg->getScale() == 1.0f && std::fabs(panel.y - screen.midY()) > 0.5f)
        ADD_FAILURE() << "the panel left the middle at its full size (at " << panel.y << ")";
    const float hudFoot = battle->hudRowFoot();
    std::vector<const eng::Node*> shown = {battle->sys_bg.get(), WavePlanPanel::current()->plate()};
    for (const eng::Node* child : battle->sys_bg->getChildren())
        if (dynamic_cast<const BannerText*>(child))
            shown.push_back(child); // the title
    EXPECT_EQ(shown.size(), 3u) << "the panel's title was not found";
    for (const eng::Node* node : shown) {
        const eng::Rect box = worldBox(node);
        EXPECT_LE(box.maxY(), hudFoot + 0.5f)
            << describe(box) << " lies over the HUD's row (its foot at " << hudFoot << ")";
        EXPECT_GE(box.minY(), screen.minY() - 0.5f) << describe(box) << " runs off the screen's foot";
    }
    ASSERT_TRUE(screentest::press("press_sys_item", 0));
    gametest::runSeconds(0.8f);
    expectButtons("pause panel closed", {{"press_sys_item", 0}});

    ASSERT_TRUE(screentest::press("press_shang"));
    screentest::settle();
    expectButtons("shop over the battle", {{"press", 4}, {"back", 1}});
}

// A tower whose cell is partly past a side edge of the screen (the map panned to either end) opens its
// menu with both buttons whole on screen: the menu slides sideways off the edge.
TEST_P(LayoutOverShapes, TheTowerMenuOfATowerCutByTheScreensEdgeIsWhole) {
    battletest::Start start;
    start.money = 100000;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    screentest::settle();
    const eng::Rect screen = screenInDesign();
    const eng::Vec2 middle(screen.midX(), screen.midY());
    const float oneh = static_cast<float>(battle->state().oneh);
    int checked = 0;
    for (float pan : {2000.0f, -2000.0f}) { // to the map's left end, then to its right end
        battletest::touch(middle, middle + eng::Vec2(pan, 0), 8);
        gametest::frames(1);
        for (int row = 1; row < 9; ++row)
            for (int col : freeColumns(battle, row)) {
                const eng::Vec2 centre =
                    battletest::onScreen(battle, eng::Vec2((static_cast<float>(col) + 0.5f) * oneh,
                                                           (static_cast<float>(row) + 0.5f) * oneh));
                const float left = std::fmax(centre.x - oneh / 2, screen.minX()),
                            right = std::fmin(centre.x + oneh / 2, screen.maxX());
                const bool cut = centre.x - oneh / 2 < screen.minX() || centre.x + oneh / 2 > screen.maxX();
                const eng::Vec2 at((left + right) / 2, centre.y);
                if (!cut || right - left < 24 || at.y < screen.minY() + oneh || at.y > screen.maxY() - oneh ||
                    underAButton(at) || battle->touchOnHud(at))
                    continue;
                SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
                ASSERT_TRUE(battle->buildAt(2, col, row));
                battletest::tap(at);
                gametest::runSeconds(0.4f);
                expectButtons("tower menu by the edge", {{"press_chai", 1}, {"press_sheng", 1}});
                ++checked;
                battletest::tap(at);
                gametest::runSeconds(0.4f);
            }
    }
    EXPECT_GT(checked, 0) << "no free cell lay across a side edge at either end of the map";
}

// The last battle's report card on the stage list, with its buttons, and its opener once it is closed.
TEST_P(LayoutOverShapes, TheStageReportCardIsWholeOnScreen) {
    StageReport& r = StageReport::last();
    r = StageReport{};
    r.valid = true;
    r.won = true;
    r.stage = 1;
    r.waves = r.wavesSurvived = 6;
    r.earned = 2140;
    r.spent = 980;
    r.stopped = {{7, 21}, {8, 17}, {9, 12}, {10, 6}};
    r.escaped = {{8, 2}};
    r.towers = {{3, 2, 19}, {4, 6, 23}, {9, 3, 14}};
    values().curMode = 0;
    values().limitStage = 2; // the next stage is open: both buttons
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    ASSERT_NE(ReportCard::current(), nullptr);
    ASSERT_TRUE(ReportCard::current()->cardShown());
    expectButtons("report card",
                  {{"press_report_close", 1}, {"press_report_again", 1}, {"press_report_next", 1}});
    ASSERT_TRUE(screentest::press("press_report_close"));
    gametest::frames(2);
    expectButtons("report closed", {{"press_report", 1}, {"press_report_close", 0}, {"press", 8}});
    r = StageReport{};
}

// The stage list's buttons (the eight stages, back, the report's opener) lie apart on every shape: on a
// wide phone's low band the two rows of stages came within each other's boxes.
TEST_P(LayoutOverShapes, TheStageButtonsLieApart) {
    StageReport& r = StageReport::last();
    r = StageReport{};
    r.valid = true;
    r.shown = true; // only its opener
    for (int mode = 0; mode < 3; ++mode) {
        values().curMode = mode;
        screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
        SCOPED_TRACE("stage list " + std::to_string(mode));
        expectButtons("stage list", {{"press", 8}, {"back", 1}, {"press_report", 1}});
        const Json::Value buttons = StateDump::collect()["buttons"];
        for (Json::ArrayIndex i = 0; i < buttons.size(); ++i)
            for (Json::ArrayIndex j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(rectOf(buttons[i]), rectOf(buttons[j])))
                    << "\"" << buttons[i]["handler"].asString() << "\" tag " << buttons[i]["tag"].asInt()
                    << " at " << describe(rectOf(buttons[i])) << " lies over \""
                    << buttons[j]["handler"].asString() << "\" tag " << buttons[j]["tag"].asInt() << " at "
                    << describe(rectOf(buttons[j]));
    }
    r = StageReport{};
}

// A battle waiting to be resumed: its plate on the stage list of every map set lies wholly on screen and
// over no other button (the stages, back, the report's opener), with and without a report to open; the
// map set's badge lies over no button either.
TEST_P(LayoutOverShapes, TheResumePlateAndTheBadgeLieOverNoOtherButton) {
    SavedBattleHeader header;
    header.build = SavedBattle::build();
    header.stage = 3;
    header.wave = 2;
    header.waves = 8;
    ASSERT_TRUE(SavedBattle::write(header, "a battle"));
    ASSERT_TRUE(SavedBattle::waiting().has_value());
    StageReport& r = StageReport::last();
    for (bool report : {false, true}) {
        r = StageReport{};
        r.valid = report;
        r.shown = true; // only its opener
        for (int mode = 0; mode < 3; ++mode) {
            values().curMode = mode;
            screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
            const std::string where =
                "stage list " + std::to_string(mode) + (report ? " with the report's opener" : "");
            expectButtons(where, {{"press", 8}, {"back", 1}, {"press_resume", 1}, {"press_report", report}});
            expectClear(where, "press_resume");
            const StageLayer* list = screentest::running<StageLayer>();
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->badge(), nullptr);
            const eng::Rect badge = worldBox(list->badge());
            expectInside("the badge", list->badge());
            const Json::Value dump = StateDump::collect();
            for (const Json::Value& b : dump["buttons"])
                EXPECT_FALSE(overlap(badge, rectOf(b)))
                    << where << ": the badge at " << describe(badge) << " lies over \""
                    << b["handler"].asString() << "\" tag " << b["tag"].asInt() << " at "
                    << describe(rectOf(b));
        }
    }
    r = StageReport{};
    EXPECT_TRUE(SavedBattle::drop());
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutOverShapes,
                         ::testing::Values(Shape{960, 640}, Shape{800, 480}, Shape{1136, 640},
                                           Shape{1280, 720}, Shape{1024, 768}, Shape{2048, 1536},
                                           Shape{1920, 1080}, Shape{2340, 1080}, Shape{2400, 1080},
                                           Shape{2560, 1080}, Shape{3200, 1440}, Shape{1080, 810}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
