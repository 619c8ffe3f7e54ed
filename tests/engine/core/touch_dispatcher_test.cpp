// The touch dispatcher on its own: order, claims, swallowing, single touch, and changes made while a
// touch is being dispatched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/touch.h"
#include "engine/touch_dispatcher.h"

namespace eng {
namespace {

using Journal = std::vector<std::string>;

// Writes "<name>:<event>" for every call; claims when told to, and runs an optional action inside began.
struct Recorder : TouchDelegate {
    Recorder(std::string n, Journal& j, bool c = true) : name(std::move(n)), journal(j), claims(c) {}
    bool onTouchBegan(Touch*) override {
        journal.push_back(name + ":began");
        if (onBegan)
            onBegan();
        return claims;
    }
    void onTouchMoved(Touch*) override { journal.push_back(name + ":moved"); }
    void onTouchEnded(Touch*) override {
        journal.push_back(name + ":ended");
        if (onEnded)
            onEnded();
    }
    void onTouchCancelled(Touch*) override { journal.push_back(name + ":cancelled"); }
    std::string name;
    Journal& journal;
    bool claims;
    std::function<void()> onBegan, onEnded;
};

void tap(TouchDispatcher& d, Vec2 at = {10, 10}) {
    d.dispatchBegan(0, at);
    d.dispatchMoved(0, at + Vec2(1, 1));
    d.dispatchEnded(0, at + Vec2(1, 1));
}

TEST(TouchDispatcher, PriorityThenRegistrationOrder) {
    TouchDispatcher d;
    Journal j;
    Recorder late("late", j, false), first("first", j, false), second("second", j, false),
        menu("menu", j, false);
    d.addTargetedDelegate(&late, 10, false, nullptr);
    d.addTargetedDelegate(&first, 0, false, nullptr);
    d.addTargetedDelegate(&second, 0, false, nullptr);
    d.addTargetedDelegate(&menu, TouchDispatcher::kMenuPriority, false, nullptr);
    d.dispatchBegan(0, {1, 1});
    EXPECT_EQ(j, (Journal{"menu:began", "first:began", "second:began", "late:began"}));

    // Moving a handler to a new priority reorders it; adding it again keeps its place among equals.
    j.clear();
    d.dispatchEnded(0, {1, 1});
    d.setPriority(&late, -1);
    d.addTargetedDelegate(&first, 0, false, nullptr);
    d.dispatchBegan(0, {1, 1});
    EXPECT_EQ(j, (Journal{"menu:began", "late:began", "first:began", "second:began"}));
    EXPECT_EQ(d.getDelegateCount(), 4u);
}

TEST(TouchDispatcher, MovesAndEndGoToClaimersOnly) {
    TouchDispatcher d;
    Journal j;
    Recorder claims("a", j, true), passes("b", j, false), alsoClaims("c", j, true);
    d.addTargetedDelegate(&claims, 0, false, nullptr);
    d.addTargetedDelegate(&passes, 1, false, nullptr);
    d.addTargetedDelegate(&alsoClaims, 2, false, nullptr);
    tap(d);
    EXPECT_EQ(j, (Journal{"a:began", "b:began", "c:began", "a:moved", "c:moved", "a:ended", "c:ended"}));
    EXPECT_EQ(d.getCurrentTouch(), nullptr);
    // Without a touch down, moves and ends are dropped.
    j.clear();
    d.dispatchMoved(0, {1, 1});
    d.dispatchEnded(0, {1, 1});
    EXPECT_TRUE(j.empty());
}

TEST(TouchDispatcher, SwallowingClaimerStopsTheTouch) {
    TouchDispatcher d;
    Journal j;
    Recorder passes("pass", j, false), swallower("swallow", j, true), below("below", j, true);
    // A swallowing handler that does not claim lets the touch through.
    Recorder declines("declines", j, false);
    d.addTargetedDelegate(&declines, -10, true, nullptr);
    d.addTargetedDelegate(&passes, -5, false, nullptr);
    d.addTargetedDelegate(&swallower, 0, true, nullptr);
    d.addTargetedDelegate(&below, 5, false, nullptr);
    tap(d);
    EXPECT_EQ(j,
              (Journal{"declines:began", "pass:began", "swallow:began", "swallow:moved", "swallow:ended"}));
}

TEST(TouchDispatcher, SingleTouchIgnoresASecondFinger) {
    TouchDispatcher d;
    Journal j;
    Recorder r("r", j, true);
    d.addTargetedDelegate(&r, 0, false, nullptr);
    d.dispatchBegan(0, {1, 1});
    d.dispatchBegan(1, {50, 50});
    d.dispatchMoved(1, {60, 60});
    d.dispatchEnded(1, {60, 60});
    EXPECT_EQ(d.getCurrentTouch()->getId(), 0);
    d.dispatchMoved(0, {5, 7});
    EXPECT_EQ(d.getCurrentTouch()->getLocation(), Vec2(5, 7));
    EXPECT_EQ(d.getCurrentTouch()->getDelta(), Vec2(4, 6));
    EXPECT_EQ(d.getCurrentTouch()->getStartLocation(), Vec2(1, 1));
    d.dispatchEnded(0, {5, 7});
    EXPECT_EQ(j, (Journal{"r:began", "r:moved", "r:ended"}));
    // The same finger down again without an end: the old touch is cancelled first.
    j.clear();
    d.dispatchBegan(0, {1, 1});
    d.dispatchBegan(0, {2, 2});
    EXPECT_EQ(j, (Journal{"r:began", "r:cancelled", "r:began"}));
}

TEST(TouchDispatcher, CancelAndDisabledDispatch) {
    TouchDispatcher d;
    Journal j;
    Recorder r("r", j, true);
    d.addTargetedDelegate(&r, 0, false, nullptr);
    d.dispatchBegan(0, {1, 1});
    d.dispatchCancelled(0, {1, 1});
    d.dispatchEnded(0, {1, 1});
    EXPECT_EQ(j, (Journal{"r:began", "r:cancelled"}));
    j.clear();
    d.dispatchBegan(0, {1, 1});
    d.setDispatchEvents(false); // a touch in progress is cancelled, new ones are dropped
    tap(d);
    d.setDispatchEvents(true);
    tap(d);
    EXPECT_EQ(j, (Journal{"r:began", "r:cancelled", "r:began", "r:moved", "r:ended"}));
}

TEST(TouchDispatcher, ChangesDuringDispatchTakeEffectSafely) {
    TouchDispatcher d;
    Journal j;
    Recorder a("a", j, false), b("b", j, true), c("c", j, true), added("added", j, true);
    d.addTargetedDelegate(&a, 0, false, nullptr);
    d.addTargetedDelegate(&b, 1, false, nullptr);
    d.addTargetedDelegate(&c, 2, false, nullptr);
    // a removes b (not called any more) and itself, and adds a handler that first hears the next touch.
    a.onBegan = [&] {
        d.removeDelegate(&b);
        d.removeDelegate(&a);
        d.addTargetedDelegate(&added, -1, false, nullptr);
    };
    tap(d);
    EXPECT_EQ(j, (Journal{"a:began", "c:began", "c:moved", "c:ended"}));
    EXPECT_FALSE(d.hasDelegate(&a));
    EXPECT_FALSE(d.hasDelegate(&b));
    j.clear();
    tap(d);
    EXPECT_EQ(j, (Journal{"added:began", "c:began", "added:moved", "c:moved", "added:ended", "c:ended"}));
}

TEST(TouchDispatcher, EndOfAClaimedTouchIsDroppedWhenTheClaimerLeaves) {
    TouchDispatcher d;
    Journal j;
    Recorder leaves("leaves", j, true), stays("stays", j, true);
    d.addTargetedDelegate(&leaves, 0, false, nullptr);
    d.addTargetedDelegate(&stays, 1, false, nullptr);
    d.dispatchBegan(0, {1, 1});
    d.removeDelegate(&leaves);
    d.dispatchMoved(0, {2, 2});
    d.dispatchEnded(0, {2, 2});
    EXPECT_EQ(j, (Journal{"leaves:began", "stays:began", "stays:moved", "stays:ended"}));

    // A claimer that removes itself inside its began keeps the touch from later handlers (it swallowed)
    // but hears nothing more.
    j.clear();
    d.addTargetedDelegate(&leaves, -1, true, nullptr);
    leaves.onBegan = [&] { d.removeDelegate(&leaves); };
    tap(d);
    EXPECT_EQ(j, (Journal{"leaves:began"}));
}

TEST(TouchDispatcher, HandlerEndingTheTouchFromInside) {
    TouchDispatcher d;
    Journal j;
    Recorder a("a", j, true), b("b", j, true);
    d.addTargetedDelegate(&a, 0, false, nullptr);
    d.addTargetedDelegate(&b, 1, false, nullptr);
    // Removing everything (a director reset) from inside an end must not touch freed state.
    a.onEnded = [&] { d.removeAllDelegates(); };
    tap(d);
    EXPECT_EQ(j, (Journal{"a:began", "b:began", "a:moved", "b:moved", "a:ended"}));
    EXPECT_EQ(d.getDelegateCount(), 0u);
}

TEST(TouchDispatcher, NullHandlerIsRefusedWithALogLine) {
    TouchDispatcher d;
    clearLogLines();
    d.addTargetedDelegate(nullptr, 0, false, nullptr);
    EXPECT_TRUE(logContains("TouchDispatcher::addTargetedDelegate: null handler"));
    EXPECT_EQ(d.getDelegateCount(), 0u);
    d.removeDelegate(nullptr); // harmless
}

// The desktop mouse's hover: kept until the pointer becomes a finger (a touch's begin) or the dispatcher is
// reset; a touch that nobody claims clears it too.
TEST(TouchDispatcher, AHoverLastsUntilATouchBeginsOrAReset) {
    TouchDispatcher d;
    EXPECT_FALSE(d.hasHoverPoint());
    d.setHoverPoint({30, 40});
    ASSERT_TRUE(d.hasHoverPoint());
    EXPECT_EQ(d.getHoverPoint(), Vec2(30, 40));
    d.setHoverPoint({31, 41});
    EXPECT_EQ(d.getHoverPoint(), Vec2(31, 41)) << "the newest place";
    tap(d);
    EXPECT_FALSE(d.hasHoverPoint()) << "the pointer went down";
    d.setHoverPoint({5, 5});
    d.clearHoverPoint();
    EXPECT_FALSE(d.hasHoverPoint()) << "it left the window";
    d.setHoverPoint({5, 5});
    d.reset();
    EXPECT_FALSE(d.hasHoverPoint());
}

} // namespace
} // namespace eng
