// Property actions and eases at sample times, against their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/action_ease.h"
#include "engine/action_interval.h"
#include "engine/autorelease_pool.h"
#include "engine/core/action_test_support.h"
#include "engine/log.h"
#include "engine/node.h"

namespace eng {
namespace {

// Checks property actions and eases by putting a node in a known state, starting an action on it
// and applying one progress value by hand, with no scheduler or clock in between. SetUp gives each
// test a fresh node, and at() does the start and the update, so the values the node holds just
// before at() are the ones the action works from. For that reason the loops set the property back
// before each call. Most tests walk a table of sample times. Actions are passed as raw pointers,
// and TearDown drops the node before it drains the pool.
class ActionValues : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        node->setPosition(10, 20);
        node->setScale(2);
        node->setRotation(30);
        node->setOpacity(100);
    }
    void TearDown() override {
        node.reset();
        AutoreleasePool::instance().drain();
    }
    // Starts the action on the node and applies progress t.
    void at(Action* action, float t) {
        action->startWithTarget(node.get());
        action->update(t);
    }
    RefPtr<Node> node;
};

TEST_F(ActionValues, MovesAtSampleTimes) {
    struct Case {
        const char* name;
        float t;
        Vec2 by, to; // expected positions for MoveBy(50,-20) and MoveTo(110, 220) from (10,20)
    };
    const Case cases[] = {
        {"start", 0, {10, 20}, {10, 20}},
        {"quarter", 0.25f, {22.5f, 15}, {35, 70}},
        {"middle", 0.5f, {35, 10}, {60, 120}},
        {"end", 1, {60, 0}, {110, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(10, 20);
        // The 2 is the duration, which plays no part here because at() passes progress and not
        // seconds: at 0.25 the x is 10 + 50 * 0.25 = 22.5.
        at(MoveBy::create(2, {50, -20}), c.t);
        EXPECT_NEAR(node->getPositionX(), c.by.x, 1e-4f);
        EXPECT_NEAR(node->getPositionY(), c.by.y, 1e-4f);
        // MoveBy has just moved the node, and MoveTo interpolates from wherever it starts, so
        // without this reset the expected 35 at a quarter (10 + 100 * 0.25) would not hold.
        node->setPosition(10, 20);
        at(MoveTo::create(2, {110, 220}), c.t);
        EXPECT_NEAR(node->getPositionX(), c.to.x, 1e-4f);
        EXPECT_NEAR(node->getPositionY(), c.to.y, 1e-4f);
    }
}

TEST_F(ActionValues, ScalesRotatesAndFadesAtSampleTimes) {
    struct Case {
        float t;
        float scaleTo, scaleBy, rotateBy;
        int fadeIn, fadeOut, fadeTo; // from opacity 100
    };
    // Scale starts at 2 and rotation at 30. At 0.25, ScaleTo(1) gives 2 - 0.25 = 1.75, ScaleBy(2)
    // heads for 4 and gives 2 + 0.5 = 2.5, and RotateBy(90) gives 30 + 22.5 = 52.5.
    const Case cases[] = {
        {0, 2, 2, 30, 100, 100, 100},
        {0.25f, 1.75f, 2.5f, 52.5f, 139, 75, 113}, // fadeIn 100 + 155/4 = 138.75, fadeTo(150) 112.5 rounds up
        {0.5f, 1.5f, 3, 75, 178, 50, 125},         // 177.5 rounds up
        {1, 1, 4, 120, 255, 0, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        node->setScale(2);
        at(ScaleTo::create(1, 1), c.t);
        EXPECT_NEAR(node->getScaleX(), c.scaleTo, 1e-5f);
        EXPECT_NEAR(node->getScaleY(), c.scaleTo, 1e-5f);
        node->setScale(2);
        at(ScaleBy::create(1, 2), c.t);
        EXPECT_NEAR(node->getScale(), c.scaleBy, 1e-5f);
        node->setRotation(30);
        at(RotateBy::create(1, 90), c.t);
        EXPECT_NEAR(node->getRotation(), c.rotateBy, 1e-4f);
        node->setOpacity(100);
        at(FadeIn::create(1), c.t);
        // Opacity is a whole number, so it is compared exactly; the rounding of halves is part of
        // what the table pins down.
        EXPECT_EQ(node->getOpacity(), c.fadeIn);
        node->setOpacity(100);
        at(FadeOut::create(1), c.t);
        EXPECT_EQ(node->getOpacity(), c.fadeOut);
        node->setOpacity(100);
        at(FadeTo::create(1, 150), c.t);
        EXPECT_EQ(node->getOpacity(), c.fadeTo);
    }
}

TEST_F(ActionValues, RotateToTakesTheShortWayRound) {
    struct Case {
        float from, to, middle;
    };
    // A turn of more than 180 degrees is replaced by the one the other way: 350 to 10 is +20 and
    // passes 360, while -90 to 180 is -90 and passes -135, which is the same angle as 225. A start
    // of 720 counts as 0, so half-way to 30 is 15.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 90, 45}, {-90, 180, 225}, {720, 30, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        node->setRotation(c.from);
        auto* a = RotateTo::create(1, c.to);
        at(a, 0.5f);
        // The action may leave the angle outside 0 to 360, so both sides are reduced. Adding 720
        // first keeps fmod's argument positive: -135 becomes 585, then 225.
        EXPECT_NEAR(std::fmod(node->getRotation() + 720, 360), std::fmod(c.middle + 720, 360), 1e-3f);
        // The action is already started, so it is updated directly; going through at() again would
        // restart it from the half-way angle.
        a->update(1);
        EXPECT_NEAR(std::fmod(node->getRotation() + 720, 360), std::fmod(c.to + 720, 360), 1e-3f);
    }
}

TEST_F(ActionValues, JumpByHopsOnAParabolaAndLandsOnTheDelta) {
    // Two hops of height 40 moving by (100, 10): y = 20 + 10 t + 4 * 40 * f (1 - f), f = frac(2 t).
    for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        node->setPosition(10, 20);
        at(JumpBy::create(1, {100, 10}, 40, 2), t);
        // f is the progress within the current hop. At t = 0.25 it is 0.5, the top of the first
        // hop, so y = 20 + 2.5 + 40 = 62.5; at t = 0.5 it is back to 0 and the node touches the
        // straight line at y = 25.
        float f = t >= 1 ? 0 : 2 * t - std::floor(2 * t);
        EXPECT_NEAR(node->getPositionX(), 10 + 100 * t, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), 20 + 10 * t + 160 * f * (1 - f), 1e-3f);
    }
    node->setPosition(0, 0);
    at(JumpTo::create(1, {30, 40}, 25, 1), 0.5f);
    EXPECT_NEAR(node->getPositionY(), 20 + 25, 1e-3f) << "the top of a single hop is half-way";
}

TEST(EaseShapes, BounceOutAndBackOutMatchTheirFormulas) {
    struct Case {
        float t, bounce, back;
    };
    // bounce: 7.5625 t^2 pieces; back: u^2 ((s+1) u + s) + 1 with u = t - 1, s = 1.70158.
    const Case cases[] = {
        {0, 0, 0},
        {0.2f, 0.3025f, 0.7058022f},
        {0.25f, 0.47265625f, 0.8174097f},
        {0.5f, 0.765625f, 1.0876975f},
        {0.75f, 0.97265625f, 1.0641366f},
        {0.8f, 0.94f, 1.0464506f},
        {0.95f, 0.98453125f, 1.0039163f},
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(easeBounceOut(c.t), c.bounce, 1e-5f);
        EXPECT_NEAR(easeBackOut(c.t), c.back, 1e-5f);
    }
}

TEST_F(ActionValues, EasesReshapeTheInnerActionsProgress) {
    struct Case {
        const char* name;
        ActionInterval* (*make)();
        float (*shape)(float);
    };
    // The casts give each lambda the exact return type of the make pointer; a captureless lambda
    // returning the derived pointer would not convert to it.
    const Case cases[] = {
        {"bounce-out",
         [] {
             return static_cast<ActionInterval*>(EaseBounceOut::create(MoveBy::create(1, {100, 0})));
         },
         easeBounceOut},
        {"back-out",
         [] {
             return static_cast<ActionInterval*>(EaseBackOut::create(MoveBy::create(1, {100, 0})));
         },
         easeBackOut},
        {"in 3",
         [] {
             return static_cast<ActionInterval*>(EaseIn::create(MoveBy::create(1, {100, 0}), 3));
         },
         [](float t) { return t * t * t; }},
        {"out 2",
         [] {
             return static_cast<ActionInterval*>(EaseOut::create(MoveBy::create(1, {100, 0}), 2));
         },
         [](float t) { return std::sqrt(t); }},
        {"in-out 2",
         [] {
             return static_cast<ActionInterval*>(EaseInOut::create(MoveBy::create(1, {100, 0}), 2));
         },
         [](float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {"sine-out",
         [] {
             return static_cast<ActionInterval*>(EaseSineOut::create(MoveBy::create(1, {100, 0})));
         },
         [](float t) { return std::sin(t * std::numbers::pi_v<float> / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float t : {0.0f, 0.3f, 0.5f, 0.7f, 1.0f}) {
            node->setPosition(0, 0);
            // make() builds a new ease and inner move for each sample, so no state carries over
            // from one t to the next.
            at(c.make(), t);
            // The inner move covers 100 along x from 0, so x is the eased progress times 100: "in
            // 3" at 0.3 gives 2.7. "back-out" at 0.5 gives about 108.8, which shows that the inner
            // action accepts progress above 1.
            EXPECT_NEAR(node->getPositionX(), 100 * c.shape(t), 1e-3f) << "t=" << t;
        }
    }
}

TEST_F(ActionValues, ReversesUndoAndAbsoluteActionsHaveNone) {
    node->setPosition(5, 5);
    auto* by = MoveBy::create(1, {20, -10});
    at(by, 1);
    // The first move ends at (25, -5). The reverse starts from there and must return the node to
    // (5, 5).
    at(by->reverse(), 1);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-5f);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-5f);

    // Emptying the log first means the match below can come only from the calls that follow.
    clearLogLines();
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_TRUE(logContains("MoveTo::reverse"));
    // One child without a reverse makes the whole sequence irreversible, so the result is null and
    // not a shortened sequence.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0})})->reverse(), nullptr);
}

// Played backwards a slow start becomes a slow end: the reverse of an ease-in is the matching ease-out of
// the reversed move, and the other way round.
TEST_F(ActionValues, ReversedPowerEasesSwapTheirShape) {
    struct Case {
        const char* name;
        ActionInterval* forward;
        float (*shape)(float); // the reverse's eased progress
    };
    const Case cases[] = {
        {"in 2", EaseIn::create(MoveBy::create(1, {100, 0}), 2), [](float t) { return std::sqrt(t); }},
        {"out 2", EaseOut::create(MoveBy::create(1, {100, 0}), 2), [](float t) { return t * t; }},
        {"in 3", EaseIn::create(MoveBy::create(1, {100, 0}), 3), [](float t) { return std::cbrt(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (float t : {0.25f, 0.5f, 0.75f}) {
            // The reversed move runs from 100 towards 0, so the node is placed where the forward
            // move would have ended.
            node->setPosition(100, 0);
            // For "in 2" at t = 0.25 the reverse has progress sqrt(0.25) = 0.5 and x is 50; for
            // "out 2" it has 0.0625 and x is 93.75.
            at(c.forward->reverse(), t);
            EXPECT_NEAR(node->getPositionX(), 100 - 100 * c.shape(t), 1e-3f) << "t=" << t;
        }
    }
}

TEST_F(ActionValues, BadArgumentsMakeNothingAndSaySo) {
    clearLogLines();
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 0}), nullptr}), nullptr);
    EXPECT_TRUE(logContains("Sequence::create"));
    // A repeat count of zero is refused even though the inner action is valid.
    EXPECT_EQ(Repeat::create(MoveBy::create(1, {1, 0}), 0), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_TRUE(logContains("EaseBounceOut::create"));
}

} // namespace
} // namespace eng
