// The fade transition's timeline: the outgoing scene under a darkening curtain, the switch half-way, the
// incoming scene under a clearing curtain, and the hand-over at the end; input is off meanwhile.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/sched_test_support.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/render_queue.h"
#include "engine/render_view.h"
#include "engine/touch_dispatcher.h"
#include "engine/transition.h"

namespace eng {
namespace {

using test::LifeScene;
using Journal = std::vector<std::string>;

// Steps the director frame by frame through fades between recording scenes and checks the journal
// of life-cycle calls, the scene flags and the quads of the last frame. Each test starts with
// scene a running and b made but not shown, then replaces, pushes or interrupts. The director is
// shared by all tests, so it is reset on both sides of each one. Scenes write to the journal even
// from their destructor, so they have to be gone before the fixture is.
class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderView::destroyInstance();
        director.reset();
        AutoreleasePool::instance().drain();
        a = LifeScene::make(&journal, "a");
        a->mark = 10;
        director.runWithScene(a);
        b = LifeScene::make(&journal, "b");
        b->mark = 20;
    }
    void TearDown() override {
        director.reset();
        AutoreleasePool::instance().drain();
    }
    // At the default step, 20 frames make one second; a transition needs one more in front, the
    // frame that first shows it.
    void frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i)
            director.mainLoop(dt);
    }
    // Scenes are told apart by the grey level of their quad: 10 for a, 20 for b.
    bool drew(uint8_t mark) const {
        const auto& quads = director.getRenderQueue().getQuads();
        return std::any_of(quads.begin(), quads.end(),
                           [&](const Quad& q) { return q.bl.color.r == mark && q.bl.color.a == 255; });
    }
    // The curtain is the last quad of the frame; its alpha, or -1 when it was not drawn.
    int curtainAlpha() const {
        const auto& quads = director.getRenderQueue().getQuads();
        // A scene's own quad has all four corners at one point, so a top right corner at (960,
        // 640) singles out the curtain. The -1 cannot be mistaken for an alpha, which is 0 to 255.
        if (quads.empty() || quads.back().tr.position != Vec2(960, 640))
            return -1;
        return quads.back().bl.color.a;
    }
    bool journaled(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    Director& director = Director::instance();
    Journal journal;
    // Plain pointers that keep nothing alive: once a scene may have been destroyed, ask the
    // journal about it, not the pointer.
    LifeScene* a = nullptr;
    LifeScene* b = nullptr;
};

TEST_F(TransitionTest, FadeReplacesThroughBlackOnTime) {
    TransitionFade* fade = TransitionFade::create(1.0f, b);
    ASSERT_NE(fade, nullptr);
    director.replaceScene(fade);
    // True as soon as the replacement is requested, although the fade becomes the running scene
    // only with the next frame.
    EXPECT_TRUE(director.isInTransition());
    frames(1); // the transition shows: time starts here
    EXPECT_EQ(director.getRunningScene(), fade);
    EXPECT_FALSE(director.getTouchDispatcher().isDispatchEvents()) << "input is off";
    EXPECT_TRUE(b->isRunning());

    frames(5); // 0.25 s
    EXPECT_TRUE(a->isRunning()) << "the old scene still runs in the first half";
    EXPECT_TRUE(drew(10));
    EXPECT_FALSE(drew(20));
    // Each half lasts 0.5 s, so 0.25 s gives 255 * 0.5 = 127.5. One frame moves the curtain by
    // 25.5, so a tolerance of 3 still catches a fade that is a frame early or late.
    EXPECT_NEAR(fade->curtainOpacity(), 128, 3) << "half-way to black";
    EXPECT_NEAR(curtainAlpha(), 128, 3);

    frames(4); // 0.45 s
    EXPECT_TRUE(a->isRunning());
    frames(1); // 0.5 s: the switch
    EXPECT_FALSE(a->isRunning()) << "the old scene exits at the switch";
    EXPECT_TRUE(journaled("a:exit"));
    EXPECT_FALSE(journaled("a:destroyed")) << "the transition still holds it";
    EXPECT_TRUE(drew(20));
    EXPECT_FALSE(drew(10));
    // The curtain is fully opaque at the switch, which hides the change of scene.
    EXPECT_EQ(fade->curtainOpacity(), 255);

    frames(5); // 0.75 s
    EXPECT_NEAR(curtainAlpha(), 128, 3) << "clearing";
    // b has been running since the first frame of the fade, but this call waits for the hand-over.
    EXPECT_FALSE(journaled("b:enterDone"));
    EXPECT_TRUE(director.isInTransition());

    frames(5); // 1.0 s
    EXPECT_EQ(director.getRunningScene(), b);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_TRUE(director.getTouchDispatcher().isDispatchEvents());
    // The hand-over makes b the running scene without entering it a second time.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:enter"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:enterDone"), 1);
    EXPECT_TRUE(journaled("a:cleanup"));
    EXPECT_TRUE(journaled("a:destroyed"));
    EXPECT_EQ(director.getSceneStackDepth(), 1u);
    frames(1);
    EXPECT_TRUE(drew(20));
    EXPECT_EQ(curtainAlpha(), -1) << "no curtain once done";
}

TEST_F(TransitionTest, PushWithAFadeThenPopWithout) {
    a->startClocks();
    director.pushScene(TransitionFade::create(0.5f, b));
    // One frame to show the fade, ten for its 0.5 s and one to spare.
    frames(12); // 0.6 s
    ASSERT_EQ(director.getRunningScene(), b);
    EXPECT_EQ(director.getSceneStackDepth(), 2u);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(journaled("a:cleanup")) << "a pushed-over scene is kept for the pop";
    EXPECT_FALSE(journaled("a:destroyed"));
    int ticks = a->ticks;
    frames(10);
    EXPECT_EQ(a->ticks, ticks) << "covered: still";

    director.popScene();
    frames(1);
    EXPECT_EQ(director.getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    // The fade stops drawing the old scene at the switch, so a must be visible again after the
    // pop.
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(journaled("b:destroyed"));
    EXPECT_TRUE(drew(10));
    frames(2);
    // Three frames have run since the pop but only two ticks are expected: the change of scene
    // costs one.
    EXPECT_EQ(a->ticks, ticks + 2) << "resumed";
}

TEST_F(TransitionTest, AFadeCutShortByAnotherReplaceLeavesNothingRunning) {
    director.replaceScene(TransitionFade::create(1.0f, b));
    // 0.1 s into the fade, well before the switch at 0.5 s, so both a and b are running when c
    // cuts in.
    frames(3);
    LifeScene* c = LifeScene::make(&journal, "c");
    director.replaceScene(c);
    frames(1);
    EXPECT_EQ(director.getRunningScene(), c);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_TRUE(director.getTouchDispatcher().isDispatchEvents());
    EXPECT_TRUE(journaled("a:destroyed"));
    EXPECT_TRUE(journaled("b:destroyed"));
}

TEST_F(TransitionTest, AFadeToTheRunningSceneOrNothingIsRefused) {
    EXPECT_EQ(TransitionFade::create(1.0f, a), nullptr);
    EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);
}

} // namespace
} // namespace eng
