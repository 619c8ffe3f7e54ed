// Playing sequences: values at sample times with each segment's ease, the completion callback, restarts
// from the callback, chained sequences, autoPlay, and the driving action pausing with the root.
#include "engine/animation_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node_loader_library.h"
#include "engine/scene.h"
#include "engine/scene_reader.h"
#include "scene_test_support.h"

namespace eng {
namespace {

using testing_scenes::fixture;

// Counts completions; may restart a sequence from inside the callback.
class Listener : public Ref {
public:
    void completed() {
        ++completions;
        lastSeen = manager->getRunningSequenceName();
        if (!restart.empty())
            manager->runAnimations(restart);
    }
    AnimationManager* manager = nullptr;
    std::string restart;
    std::string lastSeen;
    int completions = 0;
};

class AnimationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneReader reader(library_);
        root_ = reader.readNodeGraphFromFile(fixture("anim.json"));
        ASSERT_TRUE(root_);
        manager_ = AnimationManager::fromNode(root_.get());
        ASSERT_NE(manager_, nullptr);
        mover_ = root_->getChildren().at(0);
        half_ = root_->getChildren().at(1);
        listener_ = autoreleased(new Listener());
        listener_->manager = manager_;
        manager_->setAnimationCompletedCallback(listener_.get(), &Listener::completed);
    }
    void TearDown() override {
        if (root_)
            root_->cleanup(); // drops the driving action (it keeps the root)
        root_.reset();
        AutoreleasePool::instance().drain();
        setLogEcho(true);
    }
    // Steps the manager to `time` from the start of `name`.
    void at(const std::string& name, float time) {
        ASSERT_TRUE(manager_->runAnimations(name));
        manager_->update(time);
    }

    NodeLoaderLibrary library_;
    RefPtr<Node> root_;
    AnimationManager* manager_ = nullptr;
    Node* mover_ = nullptr;
    Node* half_ = nullptr;
    RefPtr<Listener> listener_;
};

TEST_F(AnimationManagerTest, AutoPlayRunsAndSetsItsFirstValuesAtOnce) {
    EXPECT_EQ(manager_->getAutoPlaySequenceName(), "idle");
    EXPECT_EQ(manager_->getRunningSequenceName(), "idle");
    EXPECT_EQ(mover_->getColor().r, 10);
    EXPECT_EQ(mover_->getColor().b, 30);
}

struct Sample {
    float time;
    float x, y, opacity, scaleX, scaleY, rotation, halfX;
    bool visible;
};

float bounceOut(float t) { // the reference curve, piece by piece
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f)
        return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
    if (t < 2.5f / 2.75f)
        return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
    return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
}
float backOut(float t) {
    const float s = 1.70158f, u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

TEST_F(AnimationManagerTest, ValuesAtSampleTimesFollowEachSegmentsEase) {
    // Position: linear to (100, 50) at 0.5, then "in" (t^2) to (200, 50). Opacity: instant 255 until 0.5.
    // Visible switches off at 0.75. Scale bounces out from 1 to (2, 3); rotation backs out to 90.
    // "half" is relative to its 200x100 parent and eases out with power 3.
    const Sample samples[] = {
        {0, 0, 0, 255, 1, 1, 0, 0, true},
        {0.25f, 50, 25, 255, 1 + bounceOut(0.25f), 1 + 2 * bounceOut(0.25f), 90 * backOut(0.25f),
         200 * (1 - std::pow(0.75f, 3.0f)), true},
        {0.5f, 100, 50, 0, 1 + bounceOut(0.5f), 1 + 2 * bounceOut(0.5f), 90 * backOut(0.5f),
         200 * (1 - 0.125f), true},
        {0.75f, 125, 50, 0, 1 + bounceOut(0.75f), 1 + 2 * bounceOut(0.75f), 90 * backOut(0.75f),
         200 * (1 - std::pow(0.25f, 3.0f)), false},
        {0.9f, 100 + 100 * 0.64f, 50, 0, 1 + bounceOut(0.9f), 1 + 2 * bounceOut(0.9f), 90 * backOut(0.9f),
         200 * (1 - std::pow(0.1f, 3.0f)), false},
        {1, 200, 50, 0, 2, 3, 90, 200, false},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.time);
        at("move", s.time);
        EXPECT_NEAR(mover_->getPositionX(), s.x, 1e-3f);
        EXPECT_NEAR(mover_->getPositionY(), s.y, 1e-3f);
        EXPECT_EQ(mover_->getOpacity(), static_cast<uint8_t>(s.opacity));
        EXPECT_NEAR(mover_->getScaleX(), s.scaleX, 1e-4f);
        EXPECT_NEAR(mover_->getScaleY(), s.scaleY, 1e-4f);
        EXPECT_NEAR(mover_->getRotation(), s.rotation, 1e-3f);
        EXPECT_NEAR(half_->getPositionX(), s.halfX, 1e-2f);
        EXPECT_EQ(mover_->isVisible(), s.visible);
    }
    // The back ease overshoots past its end value on the way.
    at("move", 0.6f);
    EXPECT_GT(mover_->getRotation(), 90);
}

// A pose at a time is exactly what the sequence shows when it has run that long, in any order of times
// (earlier, later, the same again, another sequence between), and posing stops a running sequence
// without its callback.
TEST_F(AnimationManagerTest, APoseShowsWhatTheRunningSequenceShowsAtThatTime) {
    auto values = [&] {
        return std::vector<float>{mover_->getPositionX(),      mover_->getPositionY(),
                                  float(mover_->getOpacity()), mover_->getScaleX(),
                                  mover_->getScaleY(),         mover_->getRotation(),
                                  float(mover_->isVisible()),  half_->getPositionX()};
    };
    const int move = manager_->findSequence("move");
    const int run = manager_->findSequence("run");
    ASSERT_GE(move, 0);
    ASSERT_GE(run, 0);
    EXPECT_EQ(manager_->findSequence("nope"), -1);
    const float times[] = {0.9f, 0.1f, 0.1f, 0.55f, 0.0f, 0.74f, 0.76f};
    for (const float t : times) {
        SCOPED_TRACE(t);
        at("move", t);
        const std::vector<float> ran = values();
        manager_->poseAt(run, 0.3f); // another sequence's values between
        manager_->poseAt(move, t);
        EXPECT_EQ(values(), ran);
    }
    ASSERT_TRUE(manager_->runAnimations("move"));
    manager_->poseAt(move, 0.5f);
    EXPECT_EQ(manager_->getRunningSequenceName(), "") << "the pose stopped it";
    manager_->update(2);
    EXPECT_EQ(listener_->completions, 0) << "stopped without its callback";
    EXPECT_FLOAT_EQ(mover_->getPositionX(), 100) << "and the pose stays";
    manager_->poseAt(7, 0.5f); // no such sequence: nothing posed
    manager_->poseAt(-1, 0.5f);
    EXPECT_FLOAT_EQ(mover_->getPositionX(), 100);
}

TEST_F(AnimationManagerTest, CompletionIsCalledOncePerCompletion) {
    EXPECT_FLOAT_EQ(manager_->getSequenceDuration("move"), 1);
    setLogEcho(false);
    EXPECT_FLOAT_EQ(manager_->getSequenceDuration("nope"), -1);
    EXPECT_FALSE(manager_->runAnimations("nope"));
    EXPECT_TRUE(logContains("has no sequence \"nope\""));

    ASSERT_TRUE(manager_->runAnimations("move"));
    for (int i = 0; i < 30; ++i)
        manager_->update(1.0f / 60);
    EXPECT_EQ(listener_->completions, 0);
    EXPECT_EQ(manager_->getRunningSequenceName(), "move");
    for (int i = 0; i < 40; ++i)
        manager_->update(1.0f / 60);
    EXPECT_EQ(listener_->completions, 1);
    EXPECT_EQ(listener_->lastSeen, "") << "nothing runs once a sequence is over";
    EXPECT_EQ(manager_->getRunningSequenceName(), "");
    EXPECT_FLOAT_EQ(mover_->getPositionX(), 200) << "the end values are set exactly";
    manager_->update(1);
    EXPECT_EQ(listener_->completions, 1);
}

TEST_F(AnimationManagerTest, ASequenceRestartedFromItsCallbackKeepsRunning) {
    listener_->restart = "run";
    ASSERT_TRUE(manager_->runAnimations("run"));
    for (int i = 0; i < 300; ++i)
        manager_->update(1.0f / 60); // 5 s of 0.5 s loops
    EXPECT_GE(listener_->completions, 9);
    EXPECT_LE(listener_->completions, 10);
    EXPECT_EQ(manager_->getRunningSequenceName(), "run");
    // Still moving: a quarter of a loop further the rotation has grown.
    const float before = root_->getRotation();
    manager_->update(0.1f);
    EXPECT_NE(root_->getRotation(), before);
}

TEST_F(AnimationManagerTest, ChainedSequenceFollowsAfterTheCallback) {
    ASSERT_TRUE(manager_->runAnimations("intro"));
    manager_->update(0.3f);
    EXPECT_EQ(listener_->completions, 1);
    EXPECT_EQ(manager_->getRunningSequenceName(), "run");
    manager_->update(0.25f);
    EXPECT_NEAR(root_->getRotation(), 90, 1e-3f);
}

TEST_F(AnimationManagerTest, DrivenByAnActionOfTheRootThatPausesWithIt) {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root_.get());
    Director::instance().runWithScene(scene.get());
    ASSERT_TRUE(manager_->runAnimations("move"));
    for (int i = 0; i < 15; ++i)
        Director::instance().mainLoop(1.0f / 60);
    const float moved = mover_->getPositionX();
    EXPECT_GT(moved, 40) << "about a quarter of the way after a quarter second";
    EXPECT_LT(moved, 55);

    root_->pauseSchedulerAndActions();
    for (int i = 0; i < 30; ++i)
        Director::instance().mainLoop(1.0f / 60);
    EXPECT_FLOAT_EQ(mover_->getPositionX(), moved) << "a paused root holds its animation";

    root_->resumeSchedulerAndActions();
    for (int i = 0; i < 60; ++i)
        Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(listener_->completions, 1);
    EXPECT_FLOAT_EQ(mover_->getPositionX(), 200);
    Director::instance().reset();
}

} // namespace
} // namespace eng
