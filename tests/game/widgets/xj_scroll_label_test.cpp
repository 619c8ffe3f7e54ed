// The scrolling text label: wrapping to the view, where the text starts, how far a drag goes, a drag over
// a menu, and a second init.
#include <gtest/gtest.h>

#include <string>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "game/game_test_support.h"
#include "widgets/XJScrollLabel.h"

namespace {

const eng::Size kView(300, 200);

std::string longText() {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "Line " + std::to_string(i) + " of a help text that wraps at the view's width. ";
    return text;
}

// Drags in design points through the host's input path, in steps as a mouse would.
void drag(eng::Vec2 from, eng::Vec2 to, int steps = 10) {
    eng::RenderView* view = eng::RenderView::instance();
    eng::Vec2 p = view->designToScreen(from);
    eng::host::touchDown(0, p.x, p.y);
    for (int i = 1; i <= steps; ++i) {
        eng::Vec2 q = view->designToScreen(from + (to - from) * (static_cast<float>(i) / steps));
        eng::host::touchMove(0, q.x, q.y);
    }
    eng::Vec2 e = view->designToScreen(to);
    eng::host::touchUp(0, e.x, e.y);
}

class Counter : public eng::Ref {
public:
    void hit(eng::Ref*) { ++hits; }
    int hits = 0;
};

class ScrollLabelTest : public ::testing::Test {
protected:
    void SetUp() override { scene = gametest::resetToStandIn(); }
    // A widget at (100, 100) on the running scene.
    XJScrollLabel* place(const std::string& text) {
        XJScrollLabel* w = XJScrollLabel::create(text, "Marker Felt", 24, eng::Color3B{10, 20, 30},
                                                 eng::TextAlignment::Left, kView);
        EXPECT_NE(w, nullptr);
        w->setPosition(eng::Vec2(100, 100));
        scene->addChild(w);
        gametest::frames(1);
        return w;
    }
    eng::Scene* scene = nullptr;
};

TEST_F(ScrollLabelTest, ShortTextSitsAtTheTopAndDoesNotScroll) {
    XJScrollLabel* w = place("Tap a tower to upgrade it.");
    eng::ScrollView* view = w->getScrollView();
    eng::Label* label = w->getLabel();
    EXPECT_EQ(label->getContentSize().width, kView.width);
    EXPECT_EQ(view->getContainer()->getContentSize(), kView);
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 0));
    EXPECT_EQ(label->getPosition(), eng::Vec2(0, kView.height));
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(label->getColor(), (eng::Color3B{10, 20, 30}));
    drag({200, 150}, {200, 280});
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 0));
    drag({200, 250}, {200, 120});
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 0));
}

TEST_F(ScrollLabelTest, LongTextScrollsFromItsFirstLineToItsLastAndNoFurther) {
    XJScrollLabel* w = place(longText());
    eng::ScrollView* view = w->getScrollView();
    float textH = w->getLabel()->getContentSize().height;
    ASSERT_GT(textH, 3 * kView.height);
    EXPECT_EQ(w->getLabel()->getContentSize().width, kView.width);
    EXPECT_EQ(view->getContainer()->getContentSize().height, textH);
    // First line at the top: the content's top edge is at the view's top edge.
    const float top = kView.height - textH;
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, top));

    // Dragging up reveals the rest, a step at a time.
    drag({250, 120}, {250, 260});
    EXPECT_NEAR(view->getContentOffset().y, top + 140, 0.01);
    // Far past the end: the last line stops at the bottom of the view.
    for (int i = 0; i < 20; ++i)
        drag({250, 110}, {250, 290});
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, 0));
    // And back down to the first line, no further.
    for (int i = 0; i < 20; ++i)
        drag({250, 290}, {250, 110});
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, top));
    // Sideways moves do not scroll a vertical view.
    drag({120, 200}, {380, 200});
    EXPECT_EQ(view->getContentOffset(), eng::Vec2(0, top));
}

TEST_F(ScrollLabelTest, DragsOverAMenuScrollTheTextAndDoNotPressTheButton) {
    Counter counter;
    eng::MenuItemImage* item =
        eng::MenuItemImage::create("button.png", "button_pressed.png", &counter, eng::handler(&Counter::hit));
    ASSERT_NE(item, nullptr);
    item->setPosition(eng::Vec2(250, 200)); // under the middle of the view
    scene->addChild(eng::Menu::createWithItems({item}));
    XJScrollLabel* w = place(longText());
    w->setPriority(-200);
    eng::ScrollView* view = w->getScrollView();
    float start = view->getContentOffset().y;
    drag({250, 180}, {250, 250});
    EXPECT_NEAR(view->getContentOffset().y, start + 70, 0.01);
    EXPECT_EQ(counter.hits, 0);
    // Outside the view the button still takes its taps.
    item->setPosition(eng::Vec2(250, 400));
    gametest::tap(250, 400);
    EXPECT_EQ(counter.hits, 1);
}

TEST_F(ScrollLabelTest, ASecondInitFailsAndChangesNothing) {
    XJScrollLabel* w = place("First text");
    eng::ScrollView* view = w->getScrollView();
    eng::Label* label = w->getLabel();
    EXPECT_FALSE(w->init("Second", "Marker Felt", 40, eng::Color3B{255, 255, 255}, eng::TextAlignment::Right,
                         eng::Size(50, 50)));
    EXPECT_EQ(w->getScrollView(), view);
    EXPECT_EQ(w->getLabel(), label);
    EXPECT_EQ(label->getString(), "First text");
    EXPECT_EQ(view->getViewSize(), kView);
    EXPECT_EQ(w->getChildren().size(), 1u);
}

} // namespace

namespace {

// How tall the text of `lines` lines of "Line N of a help text." stands at 24 points.
std::string linesOfText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "Line " + std::to_string(i) + " of a help text.\n";
    text.pop_back();
    return text;
}

TEST_F(ScrollLabelTest, ATextALittleTallerThanTheViewShrinksToFitALongOneKeepsItsSizeAndScrolls) {
    struct Case {
        int lines;
        bool shrinks;
        bool scrolls;
    } cases[] = {{4, false, false}, {9, true, false}, {30, false, true}};
    for (const Case& c : cases) {
        XJScrollLabel* w = place(linesOfText(c.lines));
        eng::Label* label = w->getLabel();
        EXPECT_EQ(label->getFontSize() < 24, c.shrinks) << c.lines << " lines: size " << label->getFontSize();
        EXPECT_GE(label->getFontSize(), 24 * 0.6f - 1) << c.lines << " lines";
        EXPECT_EQ(label->getContentSize().height > kView.height, c.scrolls)
            << c.lines << " lines: " << label->getContentSize().height;
    }
}

} // namespace
