// The engine's side of a busy frame allocates nothing once it has settled: actions that end and start
// again on nodes that leave their parent and come back, a sequence whose call-back removes its own node
// during the action pass, endless actions, and objects handed to the autorelease pool every frame. Every
// heap allocation of this test binary is counted while the frames run (not under the sanitizers, which
// own the allocator).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/action_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/node.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TD_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TD_OWN_ALLOCATOR 1
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

#ifndef TD_OWN_ALLOCATOR
// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace eng {
namespace {

TEST(SteadyState, ABusyFrameOfActionsChildrenAndThePoolAllocatesNothing) {
#ifdef TD_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    Director::instance().reset();
    AutoreleasePool::instance().drain();
    ActionManager& manager = Director::instance().getActionManager();
    RefPtr<Node> parent = Node::create();
    parent->onEnter();
    // Shots: a move that ends after a few frames; the frame puts an ended shot back and starts it again.
    std::vector<RefPtr<Node>> shots;
    std::vector<RefPtr<Action>> moves;
    for (int i = 0; i < 200; ++i) {
        shots.emplace_back(Node::create());
        moves.emplace_back(MoveBy::create(0.05f * static_cast<float>(1 + i % 4), {10, 0}));
    }
    // Hits: a sequence whose call-back removes its node in the middle of the pass.
    std::vector<RefPtr<Node>> hits;
    std::vector<RefPtr<Action>> fades;
    for (int i = 0; i < 200; ++i) {
        Node* hit = Node::create();
        hits.emplace_back(hit);
        fades.emplace_back(Sequence::create({FadeOut::create(0.05f * static_cast<float>(1 + i % 3)),
                                             CallFunc::create([hit] { hit->removeFromParent(); })}));
    }
    // Towers: endless turning, never removed.
    for (int i = 0; i < 50; ++i) {
        Node* tower = Node::create();
        parent->addChild(tower);
        tower->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    }
    std::vector<RefPtr<Node>> handed;
    for (int i = 0; i < 100; ++i)
        handed.emplace_back(Node::create());
    AutoreleasePool::instance().drain();

    long started = 0;
    auto frame = [&] {
        for (size_t i = 0; i < shots.size(); ++i) {
            if (manager.numberOfRunningActionsInTarget(shots[i].get()) == 0) {
                if (shots[i]->getParent())
                    shots[i]->removeFromParent();
                parent->addChild(shots[i].get());
                shots[i]->runAction(moves[i].get());
                ++started;
            }
            if (!hits[i]->getParent()) {
                parent->addChild(hits[i].get());
                hits[i]->runAction(fades[i].get());
                ++started;
            }
        }
        for (const RefPtr<Node>& node : handed) {
            node->retain();
            node->autorelease();
        }
        manager.update(1.0f / 60);
        AutoreleasePool::instance().drain();
    };
    for (int i = 0; i < 120; ++i) // settle: every list has grown to what the frame needs
        frame();
    const long settledStarts = started;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 300; ++i)
        frame();
    g_counting = false;
    EXPECT_GT(started - settledStarts, 3000) << "the frames must keep starting and ending actions";
    EXPECT_EQ(g_allocations.load(), 0) << "heap allocations in 300 settled frames";
    manager.removeAllActions();
    parent->onExit();
}

// The manager keeps the records of targets that ran out of actions for the next targets, whatever they
// run: a record last used by a target with one action serves one that starts three without growing.
TEST(SteadyState, ARecordKeptFromOneActionServesATargetWithSeveral) {
#ifdef TD_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    Director::instance().reset();
    AutoreleasePool::instance().drain();
    ActionManager& manager = Director::instance().getActionManager();
    RefPtr<Node> parent = Node::create();
    parent->onEnter();
    std::vector<RefPtr<Node>> once, busy;
    std::vector<RefPtr<Action>> actions;
    for (int i = 0; i < 100; ++i) {
        once.emplace_back(Node::create());
        parent->addChild(once.back().get());
        once.back()->runAction(MoveBy::create(0.01f, {1, 0}));
        busy.emplace_back(Node::create());
        parent->addChild(busy.back().get());
        actions.emplace_back(RepeatForever::create(RotateBy::create(1, 90)));
        actions.emplace_back(RepeatForever::create(MoveBy::create(1, {1, 0})));
        actions.emplace_back(RepeatForever::create(FadeTo::create(1, 10)));
    }
    manager.update(0.05f); // every move ends: the records wait for other targets
    AutoreleasePool::instance().drain();
    g_allocations = 0;
    g_counting = true;
    for (size_t i = 0; i < busy.size(); ++i)
        for (size_t a = 0; a < 3; ++a)
            busy[i]->runAction(actions[i * 3 + a].get());
    manager.update(1.0f / 60);
    g_counting = false;
    EXPECT_EQ(manager.numberOfRunningActionsInTarget(busy.back().get()), 3u);
    EXPECT_EQ(g_allocations.load(), 0) << "heap allocations starting three actions on each of 100 nodes";
    manager.removeAllActions();
    parent->onExit();
}

} // namespace
} // namespace eng
