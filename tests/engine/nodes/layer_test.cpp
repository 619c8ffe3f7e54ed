// Layers and the director: registration follows the running state, touches and the back key reach only
// the running scene, and layers removing themselves inside their own calls stay safe.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "input_test_support.h"

namespace eng::testing {
namespace {

using LayerTest = InputTest;

// Drives layers through the director's touch dispatcher and compares the journal they write with
// the exact calls expected, in order. A layer is heard only while it is in the running scene with
// touch enabled, so the tests add, remove, push and pop between taps. Scene changes are followed
// by a main loop step before the result is checked. Some layers change the tree from inside their
// own touch calls.
TEST_F(LayerTest, FillsTheScreenAndRegistersOnlyWhileRunning) {
    RefPtr<RecordingLayer> layer = RecordingLayer::create("a", &journal);
    EXPECT_EQ(layer->getContentSize(), Director::instance().getWinSize());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The helper has already enabled touch, yet nothing is registered until the layer enters the
    // running scene.
    EXPECT_FALSE(dispatcher().hasDelegate(layer.get()));
    scene->addChild(layer);
    EXPECT_TRUE(dispatcher().hasDelegate(layer.get()));
    layer->setTouchEnabled(false);
    EXPECT_FALSE(dispatcher().hasDelegate(layer.get()));
    // Enabled again first, so that the removal is what unregisters the layer. The RefPtr keeps it
    // alive for the check after it.
    layer->setTouchEnabled(true);
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher().hasDelegate(layer.get()));
    tap({5, 5});
    EXPECT_TRUE(journal.empty());
}

TEST_F(LayerTest, PriorityAndSwallowingChosenByTheLayer) {
    // Registered in the order a, b; the popup overrides the registration with a low priority and swallows.
    struct Popup : RecordingLayer {
        static TouchDispatcher& dispatcher() { return Director::instance().getTouchDispatcher(); }
        void registerWithTouchDispatcher() override {
            dispatcher().addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true, this);
        }
    };
    scene->addChild(RecordingLayer::create("a", &journal, false));
    scene->addChild(RecordingLayer::create("b", &journal, true));
    tap({5, 5});
    // Layers of equal priority are asked in the order they were added. "a" does not claim the
    // touch, so it hears no end; "b" does.
    EXPECT_EQ(journal, (Journal{"a:began", "b:began", "b:ended"}));

    journal.clear();
    RecordingLayer* late = RecordingLayer::create("late", &journal, false);
    // Lower numbers are asked first: -1 comes before the default of "a" and "b", and 5 further
    // down comes after it.
    late->setTouchPriority(-1);
    scene->addChild(late);
    tap({5, 5});
    EXPECT_EQ(journal, (Journal{"late:began", "a:began", "b:began", "b:ended"}));

    journal.clear();
    late->setTouchPriority(5); // while registered
    tap({5, 5});
    // "b" claims without swallowing, so "late" is still asked after it.
    EXPECT_EQ(journal, (Journal{"a:began", "b:began", "late:began", "b:ended"}));

    journal.clear();
    scene->addChild(RecordingLayer::make<Popup>("popup", &journal, true));
    tap({5, 5});
    EXPECT_EQ(journal, (Journal{"popup:began", "popup:ended"}));
    // The popup has the same priority as the next layer, was registered earlier and swallows, so
    // leaving it in would keep the tap from "swallower".
    scene->getChildren().back()->removeFromParent();

    journal.clear();
    RecordingLayer* swallower = RecordingLayer::create("swallower", &journal, true);
    // The setters alone reach the same result as the overridden registration above.
    swallower->setTouchPriority(TouchDispatcher::kMenuPriority);
    swallower->setSwallowsTouches(true);
    scene->addChild(swallower);
    tap({5, 5});
    EXPECT_EQ(journal, (Journal{"swallower:began", "swallower:ended"}));
}

TEST_F(LayerTest, OnlyTheRunningSceneHearsTouchesAndTheBackKey) {
    RecordingLayer* below = RecordingLayer::create("below", &journal);
    below->setKeypadEnabled(true);
    scene->addChild(below);

    RefPtr<Scene> over = Scene::create();
    RecordingLayer* top = RecordingLayer::create("top", &journal);
    over->addChild(top);
    Director::instance().pushScene(over);
    // The loop step lets the pushed scene take over before the tap is sent.
    frame();
    ASSERT_EQ(Director::instance().getRunningScene(), over.get());
    tap({5, 5});
    EXPECT_FALSE(dispatcher().dispatchBackKey()); // the covered layer has the keypad, the top one not
    EXPECT_EQ(journal, (Journal{"top:began", "top:ended"}));

    journal.clear();
    Director::instance().popScene();
    frame();
    ASSERT_EQ(Director::instance().getRunningScene(), scene.get());
    tap({5, 5});
    EXPECT_TRUE(dispatcher().dispatchBackKey());
    // The covered layer hears touches and the back key again without being set up anew.
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended", "below:back"}));
}

TEST_F(LayerTest, BackKeyGoesToTheNewestKeypadLayerOnly) {
    RecordingLayer* first = RecordingLayer::create("first", &journal, false);
    RecordingLayer* second = RecordingLayer::create("second", &journal, false);
    RecordingLayer* noKeypad = RecordingLayer::create("none", &journal, false);
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    scene->addChild(first);
    scene->addChild(second);
    // Added last but without the keypad, so being newest does not bring it the back key.
    scene->addChild(noKeypad);
    EXPECT_TRUE(dispatcher().dispatchBackKey());
    // With the newest keypad layer switched off, the key falls to the one added before it.
    second->setKeypadEnabled(false);
    EXPECT_TRUE(dispatcher().dispatchBackKey());
    first->removeFromParent();
    EXPECT_FALSE(dispatcher().dispatchBackKey());
    EXPECT_EQ(journal, (Journal{"second:back", "first:back"}));
}

TEST_F(LayerTest, LayerRemovingItselfInsideItsCalls) {
    // Only the tree holds these layers, so removal inside a call would free a layer still running its call.
    RecordingLayer* onBegan = RecordingLayer::create("began", &journal, true);
    // The hook runs before onTouchBegan returns claims_, so the layer is still read after it has
    // left the tree.
    onBegan->onBegan = [](RecordingLayer* self) { self->removeFromParent(); };
    RecordingLayer* next = RecordingLayer::create("next", &journal, true);
    scene->addChild(onBegan);
    scene->addChild(next);
    // Drops the pool's references, which would otherwise keep the layers alive and hide a use
    // after release.
    AutoreleasePool::instance().drain();
    tap({5, 5});
    // "began" claims the touch but was removed during the call, so it gets no end, while "next" is
    // still asked.
    EXPECT_EQ(journal, (Journal{"began:began", "next:began", "next:ended"}));

    journal.clear();
    next->onEnded = [](RecordingLayer* self) { self->removeFromParent(); };
    tap({5, 5});
    EXPECT_EQ(journal, (Journal{"next:began", "next:ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(dispatcher().getDelegateCount(), 0u);
}

TEST_F(LayerTest, ReplacingTheSceneInsideATouch) {
    RecordingLayer* layer = RecordingLayer::create("old", &journal, true);
    layer->onEnded = [](RecordingLayer*) { Director::instance().replaceScene(Scene::create()); };
    scene->addChild(layer);
    tap({5, 5});
    frame();
    // The fixture still holds the old scene, so its address cannot be reused by the new one and
    // the comparison is sound.
    EXPECT_NE(Director::instance().getRunningScene(), scene.get());
    journal.clear();
    // The old layer is still alive inside that held scene; it stays silent because its scene no
    // longer runs, not because it was freed.
    tap({5, 5});
    EXPECT_TRUE(journal.empty());
}

} // namespace
} // namespace eng::testing
