// The design resolution: scale factors, visible area and the screen <-> design mapping for each policy.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_view.h"

namespace eng {
namespace {

// Checks how a frame size in pixels and a design size combine into scale factors, a visible
// rectangle and a two-way point mapping. One test runs a table of frame shapes, each through a
// fresh view, and expects the view, the director and the context to agree. The other keeps one
// view and changes its sizes in place, including sizes that must be refused. The view is one
// shared instance, so it is destroyed after each test to keep its sizes out of the next.
class RenderViewTest : public ::testing::Test {
protected:
    void TearDown() override { RenderView::destroyInstance(); }
};

TEST_F(RenderViewTest, PoliciesScaleCropAndCentre) {
    struct Case {
        const char* name;
        Size frame, design;
        ResolutionPolicy policy;
        float sx, sy;
        Size visible;
        Vec2 origin;
        Vec2 topLeft, bottomRight; // design points of the screen's corner pixels (0,0) and (w,h)
    };
    // NoBorder takes the larger axis ratio and crops: for 1920x1080 over 1024x768 that is
    // max(1.875, 1.40625) = 1.875, so 1080 / 1.875 = 576 units of height stay visible, from (768 -
    // 576) / 2 = 96. ShowAll takes the smaller, 1.125 for 1280x720 over 960x640, and the spare
    // (1280 / 1.125 - 960) / 2 = 88.89 on each side puts the left screen edge at a negative x.
    const Case cases[] = {
        {"ipad",
         {1024, 768},
         {1024, 768},
         ResolutionPolicy::NoBorder,
         1,
         1,
         {1024, 768},
         {0, 0},
         {0, 768},
         {1024, 0}},
        {"retina ipad",
         {2048, 1536},
         {1024, 768},
         ResolutionPolicy::NoBorder,
         2,
         2,
         {1024, 768},
         {0, 0},
         {0, 768},
         {1024, 0}},
        {"1080p cropped",
         {1920, 1080},
         {1024, 768},
         ResolutionPolicy::NoBorder,
         1.875f,
         1.875f,
         {1024, 576},
         {0, 96},
         {0, 672},
         {1024, 96}},
        {"tall phone cropped",
         {1136, 640},
         {960, 640},
         ResolutionPolicy::NoBorder,
         1136 / 960.0f,
         1136 / 960.0f,
         {960, 540.84507f},
         {0, 49.577465f},
         {0, 590.42254f},
         {960, 49.577465f}},
        {"720p stretched",
         {1280, 720},
         {960, 640},
         ResolutionPolicy::ExactFit,
         1280 / 960.0f,
         1.125f,
         {960, 640},
         {0, 0},
         {0, 640},
         {960, 0}},
        {"720p with bars",
         {1280, 720},
         {960, 640},
         ResolutionPolicy::ShowAll,
         1.125f,
         1.125f,
         {960, 640},
         {0, 0},
         {-88.888889f, 640},
         {1048.8889f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderView* view = RenderView::create(c.frame);
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(view->getScaleX(), c.sx, 1e-4f);
        EXPECT_NEAR(view->getScaleY(), c.sy, 1e-4f);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3f);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3f);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-3f);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-3f);
        // Screen y runs down and design y up, so the top edge gives the larger y: 96 + 576 = 672
        // in the 1080p case, against 96 at the bottom.
        Vec2 tl = view->screenToDesign({0, 0});
        Vec2 br = view->screenToDesign({c.frame.width, c.frame.height});
        EXPECT_NEAR(tl.x, c.topLeft.x, 1e-3f);
        EXPECT_NEAR(tl.y, c.topLeft.y, 1e-3f);
        EXPECT_NEAR(br.x, c.bottomRight.x, 1e-3f);
        EXPECT_NEAR(br.y, c.bottomRight.y, 1e-3f);
        // The director reads the same view.
        EXPECT_EQ(Director::instance().getWinSize(), c.design);
        EXPECT_NEAR(Director::instance().getVisibleOrigin().y, c.origin.y, 1e-3f);
        // ... and the layers below see the same visible rectangle through the context.
        const Rect seen = Context::instance().getVisibleRect();
        EXPECT_EQ(seen, Director::instance().getVisibleRect());
        EXPECT_NEAR(seen.size.height, c.visible.height, 1e-3f);
        // Both directions and the device transform agree.
        for (Vec2 p : {Vec2(0, 0), Vec2(123, 45), Vec2(c.design.width, c.design.height)}) {
            Vec2 screen = view->designToScreen(p);
            Vec2 back = view->screenToDesign(screen);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            Vec2 pixel = view->designToPixels().apply(p);
            EXPECT_NEAR(pixel.x, screen.x, 1e-3f);
            EXPECT_NEAR(pixel.y, screen.y, 1e-3f);
        }
    }
}

TEST_F(RenderViewTest, ANewFrameSizeRescalesAndBadSizesAreRefused) {
    RenderView* view = RenderView::create({960, 640});
    EXPECT_EQ(view->getDesignResolutionSize(), Size(960, 640)) << "the design size starts as the frame";
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
    // Only the frame changes, so the scale has to be worked out again from the stored design size
    // and policy: min(1920 / 480, 960 / 320) = 3.
    view->setFrameSize({1920, 960});
    EXPECT_FLOAT_EQ(view->getScaleX(), 3);
    // A frame of another shape crops differently, and the context follows at once.
    view->setDesignResolutionSize(1024, 768, ResolutionPolicy::NoBorder);
    // The width ratio 2400 / 1024 = 2.34375 is the larger, so 1080 / 2.34375 = 460.8 units stay
    // visible, from (768 - 460.8) / 2 = 153.6.
    view->setFrameSize({2400, 1080});
    EXPECT_NEAR(Context::instance().getVisibleRect().minY(), 153.6f, 1e-3f);
    EXPECT_NEAR(Context::instance().getVisibleRect().size.height, 460.8f, 1e-3f);
    view->setFrameSize({1024, 768});
    EXPECT_EQ(Context::instance().getVisibleRect(), Rect(0, 0, 1024, 768));
    // Valid sizes go in first: a refused call is recognised by these values staying as they are.
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::ShowAll);
    view->setFrameSize({1920, 960});
    clearLogLines();
    view->setDesignResolutionSize(0, 320, ResolutionPolicy::ExactFit);
    EXPECT_TRUE(logContains("setDesignResolutionSize"));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(480, 320));
    view->setFrameSize({0, 0});
    EXPECT_EQ(view->getFrameSize(), Size(1920, 960));

    // Creating a view while another exists makes the new one current, for the director too.
    RenderView* replacement = RenderView::create({100, 100});
    EXPECT_EQ(RenderView::instance(), replacement);
    EXPECT_EQ(Director::instance().getView(), replacement);
}

} // namespace
} // namespace eng
