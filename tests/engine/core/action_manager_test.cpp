// The action manager: stepping through the director, pausing, tags, and callbacks that pull the ground
// from under the pass (removing the node, stopping actions, starting new ones). Run under ASan.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/action_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/core/action_test_support.h"
#include "engine/director.h"
#include "engine/log.h"

namespace eng {
namespace {

using test::Probe;

class Counted : public Node {
public:
    ~Counted() override { ++destroyed; }
    static inline int destroyed = 0;
};

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        AutoreleasePool::instance().drain();
        Counted::destroyed = 0;
    }
    void TearDown() override {
        manager().removeAllActions();
        AutoreleasePool::instance().drain();
    }
    static ActionManager& manager() { return Director::instance().getActionManager(); }
    // A node that counts as on screen, so what runs on it (and on children added later) is not paused.
    static Node* running() {
        Node* node = Node::create();
        node->onEnter();
        return node;
    }
    static void frame(float dt) {
        manager().update(dt);
        AutoreleasePool::instance().drain();
    }
};

TEST_F(ActionManagerTest, KeepsTheTargetAliveOnlyWhileItRunsActions) {
    Counted* node = createNode<Counted>();
    manager().addAction(MoveBy::create(0.5f, {10, 0}), node, false);
    AutoreleasePool::instance().drain(); // only the manager keeps it now
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(node), 1u);
    frame(0.3f);
    EXPECT_NEAR(node->getPositionX(), 6, 1e-4f);
    frame(0.3f);
    EXPECT_EQ(Counted::destroyed, 1) << "done: the manager lets go of its target";
}

TEST_F(ActionManagerTest, PausedTargetsHoldTheirActions) {
    RefPtr<Node> node = Node::create();
    RefPtr<Action> move = MoveBy::create(1, {100, 0});
    manager().addAction(move.get(), node.get(), true);
    frame(0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
    manager().resumeTarget(node.get());
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4f);
    manager().pauseTarget(node.get());
    EXPECT_TRUE(manager().isTargetPaused(node.get()));
    frame(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-4f);
    manager().removeAction(move.get());
    EXPECT_EQ(move->getTarget(), nullptr) << "a removed action lets go of its target";
}

TEST_F(ActionManagerTest, TagsFindAndRemoveActions) {
    RefPtr<Node> node = Node::create();
    auto* a = MoveBy::create(1, {1, 0});
    auto* b = RotateBy::create(1, 90);
    a->setTag(7);
    b->setTag(8);
    manager().addAction(a, node.get(), false);
    manager().addAction(b, node.get(), false);
    EXPECT_EQ(manager().getActionByTag(8, node.get()), b);
    EXPECT_EQ(manager().getActionByTag(9, node.get()), nullptr);
    manager().removeActionByTag(7, node.get());
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(node.get()), 1u);
    EXPECT_EQ(manager().getActionByTag(7, node.get()), nullptr);
    clearLogLines();
    manager().addAction(nullptr, node.get(), false);
    EXPECT_TRUE(logContains("ActionManager::addAction"));
}

// A node keeps the record of the manager that ran its actions first; a second manager running actions
// on it at the same time keeps its own apart, in either order of ending.
TEST_F(ActionManagerTest, TwoManagersRunActionsOnOneNodeApart) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst ? "the first manager ends first" : "the second ends first");
        RefPtr<Node> node = Node::create();
        ActionManager other;
        auto* move = MoveBy::create(1, {10, 0});
        auto* turn = RotateBy::create(1, 90);
        move->setTag(1);
        turn->setTag(2);
        manager().addAction(move, node.get(), false);
        other.addAction(turn, node.get(), false);
        EXPECT_EQ(manager().getActionByTag(1, node.get()), move);
        EXPECT_EQ(manager().getActionByTag(2, node.get()), nullptr);
        EXPECT_EQ(other.getActionByTag(2, node.get()), turn);
        EXPECT_EQ(other.getActionByTag(1, node.get()), nullptr);
        ActionManager& ending = firstEndsFirst ? manager() : other;
        ActionManager& staying = firstEndsFirst ? other : manager();
        ending.removeAllActionsFromTarget(node.get());
        EXPECT_EQ(ending.numberOfRunningActionsInTarget(node.get()), 0u);
        EXPECT_EQ(staying.numberOfRunningActionsInTarget(node.get()), 1u);
        staying.update(0.5f);
        EXPECT_NEAR(firstEndsFirst ? node->getRotation() : node->getPositionX(), firstEndsFirst ? 45 : 5,
                    1e-4f);
        // The manager that ended runs actions on the node again; the other keeps its own.
        auto* again = MoveBy::create(1, {20, 0});
        ending.addAction(again, node.get(), false);
        EXPECT_EQ(ending.numberOfRunningActionsInTarget(node.get()), 1u);
        EXPECT_EQ(staying.numberOfRunningActionsInTarget(node.get()), 1u);
        ending.removeAllActionsFromTarget(node.get());
        staying.removeAllActionsFromTarget(node.get());
        EXPECT_EQ(manager().numberOfRunningActionsInTarget(node.get()), 0u);
        EXPECT_EQ(other.numberOfRunningActionsInTarget(node.get()), 0u);
    }
}

TEST_F(ActionManagerTest, ACallbackMayRemoveItsOwnNodeMidSequence) {
    RefPtr<Node> parent = running();
    Counted* child = createNode<Counted>();
    parent->addChild(child);
    int after = 0;
    child->runAction(Sequence::create({MoveBy::create(0.1f, {5, 0}), RemoveSelf::create(),
                                       CallFunc::create([&] { ++after; }), DelayTime::create(1),
                                       CallFunc::create([&] { after += 100; })}));
    child->runAction(RotateBy::create(2, 90));
    AutoreleasePool::instance().drain();
    frame(0.2f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(Counted::destroyed, 1) << "removed with cleanup: its actions stop and it goes";
    EXPECT_LE(after, 1) << "nothing later in the stopped sequence runs";
    frame(2);
    EXPECT_LE(after, 1);
}

TEST_F(ActionManagerTest, ACallbackMayStopActionsOrStartNewOnesOnItsNode) {
    RefPtr<Node> node = running();
    RefPtr<Probe> later = Probe::create(1);
    RefPtr<Probe> fresh = Probe::create(1);
    node->runAction(CallFunc::create([&] {
        node->stopAllActions();
        node->runAction(fresh.get());
    }));
    node->runAction(later.get());
    frame(0.25f);
    EXPECT_TRUE(later->seen.empty()) << "stopped before its turn in the pass";
    EXPECT_EQ(later->getTarget(), nullptr);
    EXPECT_TRUE(fresh->seen.empty()) << "an action started during the pass first steps next frame";
    frame(0.25f);
    ASSERT_EQ(fresh->seen.size(), 1u);
    EXPECT_FLOAT_EQ(fresh->seen[0], 0.25f);
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(node.get()), 1u);
}

TEST_F(ActionManagerTest, ANodeReleasedDuringThePassIsNotSteppedAgain) {
    RefPtr<Node> holder = running();
    Counted* victim = createNode<Counted>();
    holder->addChild(victim);
    RefPtr<Probe> probe = Probe::create(1);
    holder->runAction(CallFunc::create([&] { holder->removeAllChildren(); }));
    victim->runAction(probe.get());
    AutoreleasePool::instance().drain();
    frame(0.25f);
    EXPECT_TRUE(probe->seen.empty());
    EXPECT_EQ(Counted::destroyed, 1);
}

// One pass where a callback takes the actions of half the targets (some before their turn, some after),
// and a target that ends its own: the others keep their order frame after frame, those emptied go once
// the pass is over, and a target given actions during the pass steps from the next frame, last.
TEST_F(ActionManagerTest, ManyTargetsEmptiedInOnePassGoAndTheRestKeepTheirOrder) {
    struct Recorder : public ActionInterval {
        std::vector<int>* order = nullptr;
        int id = 0;
        static Recorder* create(std::vector<int>* order, int id) {
            auto* r = new Recorder();
            r->setDuration(100);
            r->order = order, r->id = id;
            return autoreleased(r);
        }
        void update(float) override { order->push_back(id); }
        Recorder* clone() const override { return create(order, id); }
    };
    std::vector<int> order;
    const int kTargets = 40;
    std::vector<Counted*> targets;
    RefPtr<Node> late = Node::create();
    RefPtr<Node> trigger = Node::create();
    for (int i = 0; i < kTargets; ++i) {
        if (i == kTargets / 2) { // half-way through the pass
            manager().addAction(CallFunc::create([&] {
                                    for (int k = 1; k < kTargets; k += 2)
                                        manager().removeAllActionsFromTarget(targets[k]);
                                    manager().addAction(Recorder::create(&order, 1000), late.get(), false);
                                }),
                                trigger.get(), false);
        }
        Counted* node = createNode<Counted>();
        targets.push_back(node);
        manager().addAction(Recorder::create(&order, i), node, false);
    }
    AutoreleasePool::instance().drain(); // only the manager keeps the targets
    // Target 4 also runs a call-back after its recorder that stops it, in its own turn.
    manager().addAction(CallFunc::create([&] { manager().removeAllActionsFromTarget(targets[4]); }),
                        targets[4], false);
    frame(0.1f);
    std::vector<int> expected;
    for (int i = 0; i < kTargets; ++i) {
        if (i < kTargets / 2 || i % 2 == 0)
            expected.push_back(i);
    }
    EXPECT_EQ(order, expected) << "those emptied before their turn are not stepped";
    frame(0.1f);
    EXPECT_EQ(Counted::destroyed, kTargets / 2 + 1) << "every emptied target goes once, after the pass";
    for (int i = 1; i < kTargets; i += 2)
        EXPECT_EQ(manager().numberOfRunningActionsInTarget(targets[i]), 0u);
    order.clear();
    frame(0.1f);
    expected.clear();
    for (int i = 0; i < kTargets; i += 2) {
        if (i != 4)
            expected.push_back(i);
    }
    expected.push_back(1000);
    EXPECT_EQ(order, expected);
    // Emptied outside the pass, the rest stay in order and a new target comes after them.
    for (int i = 0; i < kTargets; i += 4) {
        if (i != 4)
            manager().removeAllActionsFromTarget(targets[i]);
    }
    RefPtr<Node> later = Node::create();
    manager().addAction(Recorder::create(&order, 2000), later.get(), false);
    order.clear();
    frame(0.1f);
    expected.clear();
    for (int i = 2; i < kTargets; i += 4)
        expected.push_back(i);
    expected.push_back(1000);
    expected.push_back(2000);
    EXPECT_EQ(order, expected);
}

// A removed action is stopped whether it is the one being stepped, one already stepped or one still to
// come in this pass; the stepping one stops after its step, and none is stepped after it was removed.
TEST_F(ActionManagerTest, ActionsRemovedDuringThePassAreStoppedOnceAndNotSteppedAgain) {
    RefPtr<Node> node = running();
    RefPtr<Probe> before = Probe::create(1);
    RefPtr<Probe> after = Probe::create(1);
    RefPtr<Action> self;
    node->runAction(before.get());
    self = CallFunc::create([&] {
        manager().removeAction(before.get());
        manager().removeAction(after.get());
        manager().removeAction(self.get());
    });
    node->runAction(self.get());
    node->runAction(after.get());
    frame(0.25f);
    EXPECT_EQ(before->seen.size(), 1u);
    EXPECT_TRUE(after->seen.empty());
    EXPECT_EQ(before->getTarget(), nullptr);
    EXPECT_EQ(after->getTarget(), nullptr);
    EXPECT_EQ(self->getTarget(), nullptr);
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(node.get()), 0u);
    frame(0.25f);
    EXPECT_EQ(before->seen.size(), 1u);
    // The same action started again after its removal runs anew.
    node->runAction(after.get());
    frame(0.25f);
    EXPECT_EQ(after->seen.size(), 1u);
    EXPECT_EQ(manager().numberOfRunningActionsInTarget(node.get()), 1u);
}

TEST_F(ActionManagerTest, RelativeMovesAddUpWhileAbsoluteOnesLandOnTheirEnd) {
    // A panel sent back up (+640) while it still drops in (-640) ends where it started; a jump and a
    // move add up too; a position set in the middle of a move is kept; MoveTo and JumpTo land on their
    // end whatever was set meanwhile.
    // (Actions are made when they start: a frame drains the pool.)
    struct Case {
        const char* name;
        Action* (*first)();
        Action* (*second)(); // started half-way through the first
        Vec2 end;
    };
    const Case cases[] = {
        {"MoveBy + MoveBy",
         []() -> Action* {
             return MoveBy::create(1, {0, -640});
         },
         []() -> Action* {
             return MoveBy::create(1, {0, 640});
         },
         {10, 20}},
        {"JumpBy + MoveBy",
         []() -> Action* {
             return JumpBy::create(1, {100, 0}, 30, 2);
         },
         []() -> Action* {
             return MoveBy::create(1, {0, 50});
         },
         {110, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> node(running());
        node->setPosition(10, 20);
        node->runAction(c.first());
        for (int i = 0; i < 5; ++i)
            frame(0.1f);
        node->runAction(c.second());
        for (int i = 0; i < 20; ++i)
            frame(0.1f);
        EXPECT_NEAR(node->getPositionX(), c.end.x, 1e-3f);
        EXPECT_NEAR(node->getPositionY(), c.end.y, 1e-3f);
        node->onExit();
    }

    RefPtr<Node> node(running());
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, {100, 0}));
    frame(0.5f);
    node->setPosition(node->getPositionX(), 300); // a drag while it moves
    frame(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 300, 1e-3f) << "the move keeps what was set meanwhile";
    node->onExit();

    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "JumpTo" : "MoveTo");
        RefPtr<Node> target(running());
        target->setPosition(0, 0);
        target->runAction(jump ? static_cast<Action*>(JumpTo::create(1, {200, 20}, 30, 1))
                               : static_cast<Action*>(MoveTo::create(1, {200, 20})));
        frame(0.5f);
        target->setPosition(-50, 300);
        frame(0.5f);
        EXPECT_NEAR(target->getPositionX(), 200, 1e-3f);
        EXPECT_NEAR(target->getPositionY(), 20, 1e-3f);
        target->onExit();
    }
}

} // namespace
} // namespace eng
