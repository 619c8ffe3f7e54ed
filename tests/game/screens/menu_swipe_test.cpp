// The main menu's carousel follows a swipe as it follows the arrows: a swipe to the left brings the next
// button, to the right the one before; a swipe that starts on a button does not press it, a short wiggle
// turns nothing, and a plain tap still presses.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/host_platform.h"
#include "engine/render_view.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"
#include "screens/MenuLayer.h"

namespace {

using screentest::running;
using screentest::show;

// A finger through the host's input path, in design points.
void swipe(eng::Vec2 from, eng::Vec2 to, int steps = 8) {
    eng::RenderView* view = eng::RenderView::instance();
    eng::Vec2 p = view->designToScreen(from);
    eng::host::touchDown(0, p.x, p.y);
    for (int i = 1; i <= steps; ++i) {
        eng::Vec2 q = view->designToScreen(from + (to - from) * (static_cast<float>(i) / steps));
        eng::host::touchMove(0, q.x, q.y);
    }
    eng::Vec2 e = view->designToScreen(to);
    eng::host::touchUp(0, e.x, e.y);
    gametest::frames(1);
}

class MenuSwipe : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        values().edition = 0;
        show(SceneId::MainMenu, SceneSwitch::Replace);
    }
};

TEST_F(MenuSwipe, ASwipeTurnsTheCarouselAndPressesNothing) {
    struct Step {
        eng::Vec2 from, to;
        int curSelAfter;
    } steps[] = {
        {{480, 256}, {300, 256}, 2}, // left, starting on the play button: the next one (1 is passed over)
        {{480, 256}, {300, 270}, 3}, {{300, 256}, {520, 250}, 2}, // right: back one
        {{480, 256}, {450, 256}, 2},                              // a wiggle of 30 points turns nothing
        {{480, 256}, {480, 120}, 2},                              // up and down is no swipe
        {{600, 256}, {780, 256}, 0},                              // right from 2 passes over 1
        {{700, 256}, {880, 256}, 5},                              // and wraps
    };
    for (const Step& s : steps) {
        swipe(s.from, s.to);
        EXPECT_EQ(curSel, s.curSelAfter) << s.from.x << " -> " << s.to.x;
        EXPECT_EQ(screentest::screen(), "MainMenuLayer") << "a swipe pressed the button under it";
    }
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::MainMenu);
}

TEST_F(MenuSwipe, APlainTapStillPresses) {
    ASSERT_EQ(curSel, 0);
    gametest::tap(480, 256);
    EXPECT_EQ(Game::shareGame()->curSceneId, SceneId::ModeSelect);
}

} // namespace
