// The director: running, replacing, pushing and popping scenes (their life-cycle calls and lifetimes),
// covered scenes held still, ending, stopped animation, and the frame's drawing.
#include <gtest/gtest.h>

#include "engine/app/sched_test_support.h"
#include "engine/autorelease_pool.h"
#include "engine/context.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_view.h"
#include "engine/scheduler.h"

namespace eng {
namespace {

using test::LifeScene;
using Journal = std::vector<std::string>;

// Steps the shared director by hand and checks what its scenes report. The tests make LifeScene
// objects that write their life-cycle calls into the journal, ask for a scene change, run frames,
// then compare the journal, tick counts and positions. A replace, a push or a pop back to a
// covered scene takes effect inside a frame, so a frame must run before its result shows; the
// first runWithScene acts at once. The director, pool and view are shared by the whole process, so
// the fixture clears them before and after each test.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderView::destroyInstance();
        director.reset();
        AutoreleasePool::instance().drain();
    }
    // Scenes write to the journal even while being destroyed, so they must be gone before the
    // fixture's members are. The reset drops the director's references and the drain drops the
    // pool's.
    void TearDown() override {
        director.reset();
        AutoreleasePool::instance().drain();
        RenderView::destroyInstance();
    }
    // Passes a fixed time step, so tick counts and positions do not depend on the real clock.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            director.mainLoop(dt);
    }
    Director& director = Director::instance();
    Journal journal;
};

TEST_F(DirectorTest, RunWithSceneRunsItAtOnce) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    EXPECT_EQ(director.getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(journal, (Journal{"a:enter", "a:enterDone"}));
    EXPECT_EQ(director.getWinSize(), Size(960, 640)) << "no view: the default design size";
    EXPECT_EQ(director.getVisibleOrigin(), Vec2(0, 0));
}

TEST_F(DirectorTest, ReplaceExitsCleansAndReleasesTheOldScene) {
    director.runWithScene(LifeScene::make(&journal, "a"));
    frames(1); // the pool lets go of a: the director alone keeps it
    LifeScene* b = LifeScene::make(&journal, "b");
    director.replaceScene(b);
    EXPECT_NE(director.getRunningScene(), b) << "the switch happens in the frame";
    // Cleared after the request, so what follows holds the switch frame alone.
    journal.clear();
    frames(1);
    EXPECT_EQ(director.getRunningScene(), b);
    // The old scene is torn down completely before the new one enters. It is destroyed here
    // because the director held its last reference.
    EXPECT_EQ(journal,
              (Journal{"a:exitStart", "a:exit", "a:cleanup", "a:destroyed", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director.getSceneStackDepth(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheCoveredSceneAliveAndStillUntilPopped) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    frames(6);
    EXPECT_EQ(a->ticks, 6);
    float x = a->getPositionX();
    EXPECT_GT(x, 0);

    LifeScene* b = LifeScene::make(&journal, "b");
    director.pushScene(b);
    journal.clear();
    frames(1);
    // The covered scene exits but gets no cleanup, which is what lets its callback and move
    // continue later.
    EXPECT_EQ(journal, (Journal{"a:exitStart", "a:exit", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director.getSceneStackDepth(), 2u);
    // Read after the push frame, in which the covered scene could still advance.
    int ticks = a->ticks;
    frames(30);
    EXPECT_FALSE(a->isRunning());
    EXPECT_GE(a->referenceCount(), 1u) << "the stack keeps it";
    EXPECT_EQ(a->ticks, ticks) << "its callback does not run while covered";
    // The move covers 100 points in 10 seconds, so one step of 1/60 s adds about 0.167: from 1.0
    // after six frames to about 1.167. The 30 covered frames add nothing.
    EXPECT_NEAR(a->getPositionX(), x + 100 * (1.0f / 60) / 10, 1e-3f)
        << "its move advanced in the push frame only, not while covered";

    journal.clear();
    director.popScene();
    frames(1);
    // The popped scene is gone before the covered one enters again, so a scene's enter code can
    // run more than once in its life.
    EXPECT_EQ(journal,
              (Journal{"b:exitStart", "b:exit", "b:cleanup", "b:destroyed", "a:enter", "a:enterDone"}));
    EXPECT_EQ(director.getRunningScene(), a);
    // Counted from after the pop frame, so the check does not depend on whether the scene ticks in
    // that frame.
    ticks = a->ticks;
    float before = a->getPositionX();
    frames(3);
    EXPECT_EQ(a->ticks, ticks + 3) << "resumed";
    EXPECT_GT(a->getPositionX(), before);
}

TEST_F(DirectorTest, PoppingTheLastSceneEnds) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    director.popScene();
    // No frame has run since the pop: with no scene left to return to, ending is immediate.
    EXPECT_TRUE(director.hasEnded());
    int ticks = a->ticks;
    frames(3);
    EXPECT_EQ(a->ticks, ticks) << "nothing runs once ended";
    clearLogLines();
    // The reset clears the ended state and leaves no scenes, so the next pop finds nothing and
    // must log instead of ending.
    director.reset();
    EXPECT_FALSE(director.hasEnded());
    director.popScene();
    EXPECT_TRUE(logContains("Director::popScene"));
}

TEST_F(DirectorTest, EndStopsAfterTheCurrentFrame) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    frames(2);
    director.end();
    EXPECT_TRUE(director.hasEnded());
    frames(5);
    // Both ticks come from the frames before end(); the five after it add none.
    EXPECT_EQ(a->ticks, 2);
}

TEST_F(DirectorTest, StoppedAnimationOnlyDrainsThePool) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    // Taken before the node is created. Only the pool holds that node, so the count returns to
    // this value once a stopped frame drains it.
    int64_t live = Ref::liveObjects();
    Node::create();
    frames(3);
    EXPECT_EQ(a->ticks, 0);
    EXPECT_EQ(Ref::liveObjects(), live) << "released objects still go";
    EXPECT_EQ(director.getTotalFrames(), 0u);
    director.startAnimation();
    frames(1);
    // One tick, not four: the stopped frames are not caught up.
    EXPECT_EQ(a->ticks, 1);
}

// Fast-forward: a frame runs the steps its source asks for, each a whole step of the same length (a
// frame of 3 steps is 3 frames of 1, not one long one), and a scene switch ends the frame's steps.
TEST_F(DirectorTest, AFrameRunsTheStepsItsSourceAsksForAndStopsAtASceneSwitch) {
    // The source reads this local by reference, so later assignments change the step count without
    // setting a new source.
    int steps = 3;
    director.setStepsPerFrameSource([&] { return steps; });
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    frames(2);
    EXPECT_EQ(a->ticks, 6);
    EXPECT_EQ(director.getTotalSteps(), 6u);
    EXPECT_EQ(director.getTotalFrames(), 2u);
    EXPECT_FLOAT_EQ(a->getPositionX(), 6 * 100.0f / 600) << "six steps of 1/60 s of the move";

    struct Case {
        int asked, run;
    };
    // Requests below 1 still run one step and those above the cap are cut to it, while 8 passes
    // unchanged.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{8, 8}, Case{1000, Director::kMaxStepsPerFrame}}) {
        steps = c.asked;
        const uint64_t before = director.getTotalSteps();
        frames(1);
        EXPECT_EQ(director.getTotalSteps() - before, static_cast<uint64_t>(c.run)) << "asked " << c.asked;
    }

    steps = 3;
    LifeScene* b = LifeScene::make(&journal, "b");
    b->startClocks();
    director.replaceScene(b);
    const uint64_t before = director.getTotalSteps();
    EXPECT_EQ(director.stepFrame(1.0f / 60), 1) << "the switch ends the frame after its step";
    EXPECT_EQ(director.getTotalSteps() - before, 1u);
    EXPECT_EQ(director.getRunningScene(), b);
    frames(1);
    // Exactly 3 also shows that the new scene got no tick in the switch frame.
    EXPECT_EQ(b->ticks, 3) << "the next frame runs all its steps for the new scene";
    // Dropped before the local it refers to goes out of scope.
    director.setStepsPerFrameSource(nullptr);
}

TEST_F(DirectorTest, TheFrameDrawsTheRunningSceneThroughTheView) {
    LifeScene* a = LifeScene::make(&journal, "a");
    a->mark = 77;
    director.runWithScene(a);
    frames(1);
    // An assertion that stops the test, because the next line indexes the first quad.
    ASSERT_EQ(director.getRenderQueue().getQuads().size(), 1u) << "drawn into the queue even with no view";
    // The scene's mark comes out as the red value, which ties the quad to this scene.
    EXPECT_EQ(director.getRenderQueue().getQuads()[0].bl.color.r, 77);

    RenderView* view = RenderView::create(Size(480, 320));
    view->setRenderDevice(RenderDevice::createNull(480, 320));
    EXPECT_EQ(director.getView(), view);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::ShowAll);
    EXPECT_EQ(director.getWinSize(), Size(960, 640));
    frames(1);
    EXPECT_EQ(view->getRenderDevice()->getLastDrawCalls(), 1) << "the queue went to the device";
    RenderView::destroyInstance();
    EXPECT_EQ(director.getView(), nullptr);
}

TEST_F(DirectorTest, FramesRunUndrawnUntilAPictureIsAskedFor) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    RenderView* view = RenderView::create(Size(480, 320));
    view->setRenderDevice(RenderDevice::createNull(480, 320));
    RenderDevice* device = view->getRenderDevice();
    RenderQueue& queue = director.getRenderQueue();
    director.setDrawEveryFrame(false);
    // Emptied so that any quad found later was drawn after this point.
    queue.clear();
    frames(3);
    EXPECT_EQ(a->ticks, 3) << "the frames ran";
    EXPECT_TRUE(queue.getQuads().empty()) << "nothing was drawn";
    EXPECT_EQ(device->getLastDrawCalls(), 0);

    director.drawPendingFrame(); // the current state, drawn once
    EXPECT_EQ(queue.getQuads().size(), 1u);
    EXPECT_EQ(device->getLastDrawCalls(), 1);
    // Emptied again, so a second drawing would show up as a new quad.
    queue.clear();
    director.drawPendingFrame(); // nothing new since: no second drawing
    EXPECT_TRUE(queue.getQuads().empty());

    director.setDrawEveryFrame(true);
    frames(1);
    EXPECT_EQ(queue.getQuads().size(), 1u);
    director.reset();
    EXPECT_TRUE(director.isDrawingEveryFrame()) << "a fresh director draws again";
    RenderView::destroyInstance();
}

TEST_F(DirectorTest, ResetExitsEveryScene) {
    LifeScene* a = LifeScene::make(&journal, "a");
    director.runWithScene(a);
    a->startClocks();
    director.pushScene(LifeScene::make(&journal, "b"));
    // Makes the push take effect and drains the pool, so the reset releases the last references
    // and both destructions reach the journal.
    frames(1);
    journal.clear();
    director.reset();
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_EQ(director.getSceneStackDepth(), 0u);
    // The covered scene had already exited when it was pushed over, so it gets only its cleanup.
    // Neither scene is destroyed until both are cleaned up.
    EXPECT_EQ(journal,
              (Journal{"b:exitStart", "b:exit", "b:cleanup", "a:cleanup", "a:destroyed", "b:destroyed"}));
}

TEST_F(DirectorTest, NullScenesAreRefused) {
    // Keeps lines logged by earlier tests from satisfying the checks below.
    clearLogLines();
    director.runWithScene(nullptr);
    director.replaceScene(nullptr);
    director.pushScene(nullptr);
    EXPECT_EQ(director.getRunningScene(), nullptr);
    EXPECT_TRUE(logContains("Director::runWithScene"));
    EXPECT_TRUE(logContains("Director::pushScene"));
}

// What the layers below reach instead of the director: the context follows the view, the scenes and
// the content scale, and a reset puts it back.
TEST_F(DirectorTest, TheContextFollowsTheViewScenesAndScale) {
    Context& context = Context::instance();
    EXPECT_EQ(context.getWinSize(), Size(960, 640));
    EXPECT_EQ(context.getRenderDevice(), nullptr);

    RenderView* view = RenderView::create(Size(1136, 640));
    // Until a design size is set, the window size is the view's own frame size.
    EXPECT_EQ(context.getWinSize(), Size(1136, 640));
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::NoBorder);
    EXPECT_EQ(context.getWinSize(), Size(960, 640));
    EXPECT_EQ(context.getWinSize(), director.getWinSize());
    view->setRenderDevice(RenderDevice::createNull(1136, 640));
    EXPECT_EQ(context.getRenderDevice(), view->getRenderDevice());

    director.setContentScaleFactor(2);
    EXPECT_EQ(context.getContentScaleFactor(), 2);
    director.setContentScaleFactor(0);
    // A zero scale falls back to 1, so code dividing by it stays valid.
    EXPECT_EQ(context.getContentScaleFactor(), 1);
    // Set away from 1 again, so the check after the reset proves that the reset restores it.
    director.setContentScaleFactor(2);

    // Addresses are compared: the context must hand out the director's own objects, not equal
    // copies.
    EXPECT_EQ(&context.getScheduler(), &director.getScheduler());
    EXPECT_EQ(&context.getActionManager(), &director.getActionManager());
    EXPECT_EQ(&context.getTouchDispatcher(), &director.getTouchDispatcher());

    auto* first = LifeScene::make(&journal, "first");
    director.runWithScene(first);
    EXPECT_EQ(context.getRunningScene(), first);
    auto* second = LifeScene::make(&journal, "second");
    director.pushScene(second);
    frames(1);
    EXPECT_EQ(context.getRunningScene(), second);
    director.popScene();
    frames(1);
    EXPECT_EQ(context.getRunningScene(), first);

    director.reset();
    EXPECT_EQ(context.getRunningScene(), nullptr);
    EXPECT_EQ(context.getContentScaleFactor(), 1);
    RenderView::destroyInstance();
    // The context must not keep pointing at a device whose view is gone.
    EXPECT_EQ(context.getRenderDevice(), nullptr);
    EXPECT_EQ(context.getWinSize(), Size(960, 640));
}

} // namespace
} // namespace eng
