// The battle's input on its own, driving a recording stand-in for the battle screen: which touches are
// taps, drags or the HUD's, what a tap opens or closes, and which command each button sends.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/input/BattleInput.h"
#include "battle/input/MapPan.h"
#include "core/SceneIds.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace {

// A 16 x 10 map of 80-point cells shown unpanned; the HUD's bar along the top 60 points; one tower (id
// 7) on tile (2, 3); tile column 0 is blocked. Every call is written to `calls`.
class FakeScreen : public BattleInputTarget {
public:
    std::vector<std::string> calls;
    std::vector<BattleCommand> commands;
    bool accept = true;

    bool apply(const BattleCommand& command) override {
        commands.push_back(command);
        return accept;
    }
    bool touchOnHud(eng::Vec2 p) const override { return p.y > 580; }
    void panMap(eng::Vec2 d) override { calls.push_back("pan " + num(d.x) + "," + num(d.y)); }
    std::optional<TouchedCell> cellAt(eng::Vec2 p) const override {
        const int col = static_cast<int>(p.x) / 80, rowFromBottom = static_cast<int>(p.y) / 80;
        const eng::Vec2 centre(col * 80 + 40.0f, rowFromBottom * 80 + 40.0f);
        return TouchedCell{centre, centre, MapCell{col, 9 - rowFromBottom}};
    }
    bool isBlockedTile(int col, int) const override { return col == 0; }
    int towerAt(eng::Vec2 onMap) const override { return onMap == eng::Vec2(200, 520) ? 7 : -1; }
    void openBuildStrip(const TouchedCell& c) override {
        calls.push_back("strip " + num(c.tile.col) + "," + num(c.tile.row));
    }
    void openTowerMenu(int id, eng::Vec2) override { calls.push_back("menu " + num(id)); }
    void closePopups() override { calls.push_back("close"); }
    void towerMenuDone() override { calls.push_back("menu done"); }
    void hideHint() override { calls.push_back("hint hidden"); }
    void pushScreen(int sceneId) override { calls.push_back("push " + num(sceneId)); }

private:
    static std::string num(float v) { return std::to_string(static_cast<int>(v)); }
};

struct Input : ::testing::Test {
    FakeScreen screen;
    BattleState state;
    BattleInput input{screen, state};

    void tap(eng::Vec2 at) {
        if (input.touchBegan(at))
            input.touchEnded(at, at);
    }
    std::vector<std::string> taken() { return std::exchange(screen.calls, {}); }
};

// A touch is a tap until it has moved more than 10 whole points from where it started.
TEST(BattleInputDrag, MoreThanTenWholePointsIsADrag) {
    const struct {
        float distance;
        bool drag;
    } cases[] = {{0, false}, {10.9f, false}, {11, true}, {30, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(BattleInput::isDrag({100, 100}, {100 + c.distance, 100}), c.drag) << c.distance;
        EXPECT_EQ(BattleInput::isDrag({100, 100}, {100, 100 - c.distance}), c.drag) << c.distance;
    }
}

// The picture keeps covering what is visible: a corner inside the limits stays, one past an edge comes
// back to it, and a picture smaller than the visible part on an axis keeps to one side.
TEST(BattleInputPan, ThePictureKeepsCoveringTheVisibleRectangle) {
    const eng::Rect full(0, 0, 960, 640), band(88, 0, 960, 640), tall(0, 64, 960, 640);
    const eng::Size map(1160, 768);
    const struct {
        const char* what;
        eng::Vec2 topLeft;
        eng::Size picture;
        eng::Rect screen;
        eng::Vec2 kept;
    } cases[] = {
        {"inside", {-100, 700}, map, full, {-100, 700}},
        {"the left edge inside", {30, 700}, map, full, {0, 700}},
        {"the right edge inside", {-250, 700}, map, full, {-200, 700}},
        {"the top edge inside", {-100, 600}, map, full, {-100, 640}},
        {"the bottom edge inside", {-100, 800}, map, full, {-100, 768}},
        {"a band: its own left edge", {120, 700}, map, band, {88, 700}},
        {"a band: its right edge", {-200, 700}, map, band, {-112, 700}},
        {"a raised frame: its foot", {-100, 900}, map, tall, {-100, 832}},
        {"a narrow picture: right-aligned", {0, 700}, {900, 768}, full, {60, 700}},
        {"a low picture: top-aligned", {-100, 500}, {1160, 600}, full, {-100, 640}},
    };
    for (const auto& c : cases) {
        const eng::Vec2 kept = keepPictureCovering(c.topLeft, c.picture, c.screen);
        EXPECT_EQ(kept, c.kept) << c.what << ": " << kept.x << "," << kept.y;
        // Kept is kept: a second call moves nothing (no back and forth between two places).
        EXPECT_EQ(keepPictureCovering(kept, c.picture, c.screen), kept) << c.what;
    }
}

// What a tap does follows from what is open and what lies under it.
TEST_F(Input, ATapOpensTheStripOrTheMenuAndTheNextOneClosesIt) {
    const struct {
        const char* what;
        eng::Vec2 at;
        std::vector<std::string> calls;
        bool open;
    } taps[] = {
        {"a free cell", {400, 200}, {"strip 5,7"}, true},
        {"anything, with the strip open", {600, 200}, {"close"}, false},
        {"a blocked cell", {40, 200}, {}, false},
        {"the tower", {210, 530}, {"menu 7"}, true},
        {"anything, with the menu open", {210, 530}, {"close"}, false},
        {"the HUD's bar", {400, 600}, {}, false},
    };
    for (const auto& t : taps) {
        tap(t.at);
        EXPECT_EQ(taken(), t.calls) << t.what;
        EXPECT_EQ(state.isInLan, t.open) << t.what;
    }
    EXPECT_TRUE(screen.commands.empty()) << "a tap sends no command";
}

// A drag pans and chooses nothing; a finger that panned once is no tap even if it comes back.
TEST_F(Input, ADragPansAndChoosesNothing) {
    ASSERT_TRUE(input.touchBegan({400, 200}));
    input.touchMoved({30, 0});
    input.touchMoved({-30, 0});
    input.touchEnded({400, 200}, {430, 200});
    EXPECT_EQ(taken(), (std::vector<std::string>{"pan 30,0", "pan -30,0"}));
    EXPECT_TRUE(state.haseMoved);
    EXPECT_FALSE(state.isInLan);
}

// While paused or once the outcome is decided the field takes no pan and no tap.
TEST_F(Input, AFrozenFieldTakesNoTouch) {
    for (bool paused : {true, false}) {
        state = BattleState{};
        state.inSys = paused;
        state.isInGameEnd = !paused;
        ASSERT_TRUE(input.touchBegan({400, 200}));
        input.touchMoved({30, 0});
        input.touchEnded({400, 200}, {400, 200});
        EXPECT_EQ(taken(), std::vector<std::string>{}) << paused;
        EXPECT_FALSE(state.isInLan);
    }
}

// A build icon builds its kind on the cell the strip was opened over (the row turned to count from the
// bottom); with the strip closed it builds nothing and says so.
TEST_F(Input, ABuildIconBuildsOnTheChosenCell) {
    eng::RefPtr<eng::Node> icon(eng::createNode<eng::Node>());
    icon->setTag(4);
    input.pressBuildIcon(icon.get());
    EXPECT_TRUE(screen.commands.empty());
    EXPECT_TRUE(eng::logContains("build strip is closed"));
    tap({400, 200});
    input.pressBuildIcon(icon.get());
    ASSERT_EQ(screen.commands.size(), 1u);
    EXPECT_EQ(screen.commands[0], BattleCommand::build(4, 5, 2));
    state.inSys = true;
    input.pressBuildIcon(icon.get());
    EXPECT_EQ(screen.commands.size(), 1u) << "nothing is built while paused";
}

// The tower menu's buttons act on the tower whose menu is open; the menu goes only when the battle took
// the command.
TEST_F(Input, SellAndUpgradeActOnTheChosenTower) {
    state.cur_sel_monId = 7;
    for (bool accept : {false, true}) {
        screen.accept = accept;
        input.pressSell();
        input.pressUpgrade();
        EXPECT_EQ(screen.commands,
                  (std::vector<BattleCommand>{BattleCommand::sell(7), BattleCommand::upgrade(7)}));
        const std::vector<std::string> done = {"menu done", "menu done"};
        EXPECT_EQ(taken(), accept ? done : std::vector<std::string>());
        screen.commands.clear();
    }
}

// The pause panel's items by tag; once the outcome is decided the sound and help screens wait (said in
// the log), and leaving still goes.
TEST_F(Input, ThePanelsItemsSendTheirCommandsOrCoverTheBattle) {
    const struct {
        int tag;
        bool ended;
        std::vector<BattleCommand> commands;
        std::vector<std::string> calls;
    } cases[] = {
        {0, false, {BattleCommand::resume()}, {}},
        {1, false, {BattleCommand::leave()}, {}},
        {2, false, {}, {"push " + std::to_string(SceneId::SoundSettings)}},
        {3, false, {}, {"push " + std::to_string(SceneId::Help)}},
        {9, false, {}, {}},
        {1, true, {BattleCommand::leave()}, {}},
        {2, true, {}, {}},
        {3, true, {}, {}},
    };
    for (const auto& c : cases) {
        eng::clearLogLines();
        state.isInGameEnd = c.ended;
        eng::RefPtr<eng::Node> item(eng::createNode<eng::Node>());
        item->setTag(c.tag);
        input.pressPanelItem(item.get());
        EXPECT_EQ(screen.commands, c.commands) << c.tag << " " << c.ended;
        EXPECT_EQ(taken(), c.calls) << c.tag << " " << c.ended;
        EXPECT_EQ(eng::logContains("is ignored"), c.ended && c.tag >= 2) << c.tag;
        screen.commands.clear();
    }
    input.pressPanelItem(nullptr);
    EXPECT_TRUE(screen.commands.empty());
}

// The pause button and the back key pause; the shop covers the battle unless it is paused or over; the
// speed button goes round x1 -> x2 -> x3 -> x1.
TEST_F(Input, PauseShopAndSpeed) {
    input.pressPause();
    input.pressShop();
    input.pressSpeed(1, 3);
    input.pressSpeed(3, 3);
    input.speedAsked(2);
    EXPECT_EQ(screen.commands,
              (std::vector<BattleCommand>{BattleCommand::pause(), BattleCommand::setSpeed(2),
                                          BattleCommand::setSpeed(1), BattleCommand::setSpeed(2)}));
    EXPECT_EQ(taken(), std::vector<std::string>{"push " + std::to_string(SceneId::Shop)});
    for (int frozen = 0; frozen < 2; ++frozen) {
        state.inSys = frozen == 0;
        state.isInGameEnd = frozen == 1;
        input.pressShop();
        EXPECT_EQ(taken(), std::vector<std::string>{});
    }
}

// The first stage's hint: the first tap on a free cell moves it on (and hides it); once a tower is
// built it waits for the next touch's end to go for good.
TEST_F(Input, TheTutorialsStepsFollowTheTaps) {
    state.teach_state = 0;
    tap({40, 200}); // a blocked cell: no step
    EXPECT_EQ(state.teach_state, 0);
    tap({400, 200});
    EXPECT_EQ(state.teach_state, 1);
    EXPECT_EQ(taken(), (std::vector<std::string>{"strip 5,7", "hint hidden"}));
    state.teach_state = 2; // the build shows the next hint
    state.isInLan = false;
    input.touchBegan({400, 600}); // even a touch the HUD keeps ends the hint...
    input.touchEnded({400, 200}, {430, 200});
    EXPECT_EQ(state.teach_state, -1);
    EXPECT_EQ(taken(), std::vector<std::string>{"hint hidden"});
}

} // namespace
