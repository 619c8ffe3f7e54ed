// Sliders: the value shown as the progress width and the thumb's x, clamping, dragging, display-only use.
#include <gtest/gtest.h>

#include "engine/slider.h"
#include "input_test_support.h"

namespace eng::testing {
namespace {

class Listener : public Ref {
public:
    Listener() = default;
    void changed(Ref* sender) { values.push_back(static_cast<Slider*>(sender)->getValue()); }
    std::vector<float> values;
};

TEST(SliderValue, ProgressWidthAndThumbFollowTheValue) {
    // A 200x20 track with a 180-wide bar inside it: the bar starts at x = 10.
    RefPtr<Slider> slider = Slider::createWithNodes(box(200, 20), box(180, 10), box(16, 30));
    ASSERT_NE(slider.get(), nullptr);
    slider->setMinimumValue(0);
    slider->setMaximumValue(50);
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
    struct Case {
        float set, value, shownWidth, thumbX;
    };
    const Case cases[] = {
        {0, 0, 0, 10},    {25, 25, 90, 100}, {50, 50, 180, 190},
        {10, 10, 36, 46}, {-5, 0, 0, 10},    {80, 50, 180, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.value);
        Node* progress = slider->getProgress();
        EXPECT_FLOAT_EQ(progress->getContentSize().width * progress->getScaleX(), c.shownWidth);
        // The bar grows from its left end: its world left edge stays put.
        if (c.shownWidth > 0) {
            EXPECT_FLOAT_EQ(progress->boundingBox().minX(), 10);
        }
        EXPECT_FLOAT_EQ(slider->getThumb()->getPositionX(), c.thumbX);
    }
    // A narrower range keeps the value inside it.
    slider->setValue(40);
    slider->setMaximumValue(20);
    EXPECT_FLOAT_EQ(slider->getValue(), 20);
    EXPECT_FLOAT_EQ(slider->getFraction(), 1);
}

TEST(SliderValue, NeedsTrackAndProgress) {
    EXPECT_EQ(Slider::createWithNodes(nullptr, box(1, 1), nullptr), nullptr);
    EXPECT_EQ(Slider::createWithNodes(box(1, 1), nullptr, nullptr), nullptr);
    // No thumb is fine (a life bar).
    Slider* bar = Slider::createWithNodes(box(40, 4), box(40, 4), nullptr);
    ASSERT_NE(bar, nullptr);
    bar->setValue(0.5f);
    EXPECT_FLOAT_EQ(bar->getProgress()->getScaleX(), 0.5f);
    AutoreleasePool::instance().drain();
}

using SliderTouch = InputTest;

TEST_F(SliderTouch, DraggingMovesTheValueAndTellsTheTarget) {
    RefPtr<Listener> listener = makeRef<Listener>();
    Slider* slider = Slider::createWithNodes(box(200, 20), box(200, 20), box(16, 30));
    slider->setMaximumValue(100);
    slider->setPosition(Vec2(300, 200)); // centred: spans x 200..400, y 190..210
    slider->setTarget(listener.get(), handler(&Listener::changed));
    scene->addChild(slider);
    scene->addChild(RecordingLayer::create("below", &journal, true));

    dispatcher().dispatchBegan(0, {250, 214}); // on the thumb's overhang above the track
    dispatcher().dispatchMoved(0, {350, 260}); // off the track vertically: still dragging
    dispatcher().dispatchMoved(0, {450, 200}); // past the end: clamped
    dispatcher().dispatchEnded(0, {450, 200});
    EXPECT_EQ(listener->values, (std::vector<float>{25, 75, 100}));
    EXPECT_TRUE(journal.empty()); // the slider swallowed the touch

    tap({300, 230}); // above the thumb: not the slider's
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended"}));

    // Inside a hidden panel the slider is not there for the finger.
    journal.clear();
    Node* panel = Node::create();
    scene->addChild(panel);
    Slider* hidden = Slider::createWithNodes(box(200, 20), box(200, 20), nullptr);
    hidden->setMaximumValue(100);
    hidden->setPosition(Vec2(300, 400));
    panel->addChild(hidden);
    panel->setVisible(false);
    tap({350, 400});
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended"}));
    EXPECT_FLOAT_EQ(hidden->getValue(), 0);

    journal.clear();
    slider->setEnabled(false); // display only
    tap({300, 200});
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended"}));
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
    EXPECT_EQ(listener->values.size(), 3u);
}

} // namespace
} // namespace eng::testing
