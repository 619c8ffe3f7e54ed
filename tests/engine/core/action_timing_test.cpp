// Composite timing: time carries over between parts, every part ends exactly once on its end value, and
// instants fire once at their moment, whatever the frame steps.
#include <gtest/gtest.h>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/autorelease_pool.h"
#include "engine/core/action_test_support.h"

namespace eng {
namespace {

using test::Probe;
using test::stepFrames;

// Timing is tested without the action manager: each test builds an action, calls startWithTarget
// on the fixture's node, then feeds step() chosen time steps, so the total time is known exactly.
// Results are read from the node's position, opacity or visibility, from Probe's records, or from
// counters that callbacks bump. Actions are held in RefPtr for as long as they are stepped, and
// TearDown drains the autorelease pool so nothing carries over into the next test.
class ActionTiming : public ::testing::Test {
protected:
    void TearDown() override {
        node.reset();
        AutoreleasePool::instance().drain();
    }
    RefPtr<Node> node = Node::create();
};

TEST_F(ActionTiming, SequenceCarriesTheLeftOverTimeIntoTheNextPart) {
    RefPtr<Sequence> seq = Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100})});
    ASSERT_FLOAT_EQ(seq->getDuration(), 1);
    seq->startWithTarget(node.get());
    // State after 0.3, 0.6, 0.9 and 1.2 s. At 0.6 s the first move has used 0.5 s, so the second
    // gets the other 0.1 s: 0.1 / 0.5 * 100 = 20.
    const struct {
        float x, y;
        bool done;
    } frames[] = {{60, 0, false}, {100, 20, false}, {100, 80, false}, {100, 100, true}};
    for (const auto& f : frames) {
        seq->step(0.3f);
        EXPECT_NEAR(node->getPositionX(), f.x, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), f.y, 1e-3f);
        EXPECT_EQ(seq->isDone(), f.done);
    }
    EXPECT_FLOAT_EQ(node->getPositionX(), 100) << "the first part's end is applied exactly";
    EXPECT_FLOAT_EQ(node->getPositionY(), 100) << "the second part's end is applied exactly";
}

TEST_F(ActionTiming, EveryPartEndsExactlyOnceWhateverTheStep) {
    // 5 s is longer than the whole 2.05 s sequence, so a single step has to start and end every
    // part.
    for (float dt : {0.07f, 0.3f, 0.5f, 1.0f / 60, 5.0f}) {
        SCOPED_TRACE(dt);
        RefPtr<Probe> a = Probe::create(0.5f), b = Probe::create(0.25f), c = Probe::create(0.4f);
        RefPtr<Probe> d = Probe::create(1.0f), e = Probe::create(0.3f);
        // The spawn lasts as long as its longer part, 1.0 s, so c ends at 0.4 s of it and must not
        // be ended again while d runs on.
        RefPtr<Sequence> seq = Sequence::create(a.get(), b.get(), Spawn::create(c.get(), d.get()), e.get());
        ASSERT_NEAR(seq->getDuration(), 0.5f + 0.25f + 1.0f + 0.3f, 1e-6f);
        seq->startWithTarget(node.get());
        // The count is only a cap, since stepFrames stops once the action is done; a sequence that
        // never ended would fail the next assertion instead of hanging.
        stepFrames(seq.get(), 100000, dt);
        ASSERT_TRUE(seq->isDone());
        for (Probe* p : {a.get(), b.get(), c.get(), d.get(), e.get()}) {
            // Probe counts an end only when progress equals 1 exactly, so both a near miss and a
            // repeated end show up here.
            EXPECT_EQ(p->ends, 1);
            EXPECT_EQ(p->starts, 1);
            EXPECT_EQ(p->seen.back(), 1.0f);
            for (float t : p->seen)
                EXPECT_TRUE(t >= 0 && t <= 1) << t;
            // Progress only moves forward.
            for (size_t i = 1; i < p->seen.size(); ++i)
                EXPECT_LE(p->seen[i - 1], p->seen[i]);
        }
    }
}

TEST_F(ActionTiming, RepeatRunsTheInnerActionNTimesAndEndsOnItsLastValue) {
    RefPtr<Repeat> rep = Repeat::create(MoveBy::create(0.4f, {10, 0}), 3);
    ASSERT_NEAR(rep->getDuration(), 1.2f, 1e-6f);
    rep->startWithTarget(node.get());
    // 0.25 of 0.4 s is 0.625 of a round, and 0.625 * 10 = 6.25.
    rep->step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 6.25f, 1e-3f);
    rep->step(0.25f); // 0.5 s: one round done, 0.1 s into the second
    EXPECT_NEAR(node->getPositionX(), 12.5f, 1e-3f);
    stepFrames(rep.get(), 100, 0.25f);
    EXPECT_TRUE(rep->isDone());
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);

    RefPtr<Probe> inner = Probe::create(0.2f);
    RefPtr<Repeat> many = Repeat::create(inner.get(), 4);
    many->startWithTarget(node.get());
    many->step(10); // one long frame: every round still ends
    EXPECT_TRUE(many->isDone());
    EXPECT_EQ(inner->ends, 4);
    EXPECT_EQ(inner->starts, 4);
}

TEST_F(ActionTiming, RepeatForeverKeepsThePhaseAcrossRounds) {
    RefPtr<RepeatForever> loop = RepeatForever::create(MoveBy::create(0.4f, {10, 0}));
    loop->startWithTarget(node.get());
    for (int i = 0; i < 4; ++i)
        loop->step(0.25f); // 1.0 s = 2.5 rounds
    // 2.5 rounds of 10. If the time left over at a round's end were dropped, each round would take
    // two whole steps and x would be only 20.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    EXPECT_FALSE(loop->isDone());
    loop->step(4.0f); // a long frame: ten more rounds
    EXPECT_NEAR(node->getPositionX(), 125, 1e-2f);

    // A round with no length runs once per frame and never hangs.
    int calls = 0;
    // Such a round uses up no time, so carrying the left-over time on until it was spent would
    // loop for ever.
    RefPtr<RepeatForever> instant =
        RepeatForever::create(Sequence::create({CallFunc::create([&calls] { ++calls; })}));
    instant->startWithTarget(node.get());
    for (int i = 0; i < 5; ++i)
        instant->step(1.0f / 60);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTiming, CallFuncRunsOnceAtItsMoment) {
    int calls = 0;
    float xAtCall = -1;
    RefPtr<Sequence> seq = Sequence::create({MoveBy::create(0.5f, {50, 0}), CallFunc::create([&] {
                                                 ++calls;
                                                 xAtCall = node->getPositionX();
                                             }),
                                             DelayTime::create(0.5f)});
    seq->startWithTarget(node.get());
    seq->step(0.2f);
    seq->step(0.2f);
    EXPECT_EQ(calls, 0) << "0.4 s: not yet";
    // This step crosses 0.5 s: the move must get its final update before the call, or xAtCall
    // would still hold 40 from the last frame.
    seq->step(0.2f);
    EXPECT_EQ(calls, 1) << "0.6 s: called";
    EXPECT_FLOAT_EQ(xAtCall, 50) << "the move before it has ended";
    stepFrames(seq.get(), 100, 0.2f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTiming, InstantsInOneLongFrameFireOnceEachInOrder) {
    std::vector<int> order;
    // The delays add up to 0.6 s, so one step of 2 s passes every instant. The -2 would reveal a
    // sender other than the target.
    RefPtr<Sequence> seq = Sequence::create(
        {CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.3f),
         CallFuncN::create([&](Node* sender) { order.push_back(sender == node.get() ? 2 : -2); }),
         Hide::create(), DelayTime::create(0.3f), CallFunc::create([&] { order.push_back(3); })});
    seq->startWithTarget(node.get());
    seq->step(2);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(node->isVisible());

    // The node is still hidden from the first sequence, which is what makes the effect of Show
    // visible below.
    order.clear();
    RefPtr<Sequence> instants =
        Sequence::create(Show::create(), CallFunc::create([&] { order.push_back(9); }));
    EXPECT_EQ(instants->getDuration(), 0);
    instants->startWithTarget(node.get());
    // With zero duration there is no elapsed share to compute, yet a step of 0 must still run both
    // instants and finish.
    instants->step(0);
    EXPECT_TRUE(instants->isDone());
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(order, (std::vector<int>{9}));
}

TEST_F(ActionTiming, SpawnEndsEachPartOnItsOwnTime) {
    node->setOpacity(255);
    RefPtr<Spawn> both = Spawn::create({MoveBy::create(1, {100, 0}), FadeTo::create(0.5f, 0)});
    ASSERT_FLOAT_EQ(both->getDuration(), 1);
    both->startWithTarget(node.get());
    both->step(0.3f);
    both->step(0.3f);
    // If the fade were stretched over the spawn's full second, opacity would still be about 102 at
    // 0.6 s.
    EXPECT_EQ(node->getOpacity(), 0) << "the fade ended at 0.5 s";
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3f);
    stepFrames(both.get(), 10, 0.3f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionTiming, ActionsCloneIntoIndependentCopies) {
    RefPtr<Sequence> seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10}));
    RefPtr<Sequence> copy = seq->clone();
    RefPtr<Node> other = Node::create();
    seq->startWithTarget(node.get());
    copy->startWithTarget(other.get());
    seq->step(1);
    // Both copies are already started, so a part shared between them could move the wrong node
    // here.
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    copy->step(1);
    EXPECT_EQ(other->getPosition(), Vec2(10, 10));
}

} // namespace
} // namespace eng
