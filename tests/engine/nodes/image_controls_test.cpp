// Menu items and sliders built from sprite frame names and picture names, and names that do not exist.
#include <gtest/gtest.h>

#include "engine/autorelease_pool.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/slider.h"
#include "engine/sprite_frame.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"

namespace eng {
namespace {

// Puts four solid white pictures into the shared sprite frame cache before each test, then builds
// menu items and sliders from those names and from unknown ones. A control that succeeds is
// checked by the size or width it takes from its pictures, one that fails by a null result and its
// log line. The cache and the autorelease pool outlive a test, so the names are removed and the
// pool drained afterwards.
class ImageControls : public ::testing::Test {
protected:
    void SetUp() override {
        addFrame("ctl_normal", 40, 20);
        addFrame("ctl_pressed", 40, 20);
        addFrame("ctl_track", 100, 10);
        addFrame("ctl_bar", 80, 6);
    }
    void TearDown() override {
        for (const char* name : {"ctl_normal", "ctl_pressed", "ctl_track", "ctl_bar"}) {
            SpriteFrameCache::instance().removeSpriteFrameByName(name);
        }
        AutoreleasePool::instance().drain();
    }
    static void addFrame(const std::string& name, int w, int h) {
        Texture2D* texture = Texture2D::createWithPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
        // A fatal assertion returns from this helper only, so SetUp would go on to the next frame.
        ASSERT_NE(texture, nullptr);
        SpriteFrameCache::instance().addSpriteFrame(SpriteFrame::createWithTexture(texture), name);
    }
};

TEST_F(ImageControls, MenuItemFromFrames) {
    MenuItemImage* item = MenuItemImage::createWithFrames("ctl_normal", "ctl_pressed");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->selected();
    EXPECT_EQ(item->getShownImage(), item->getSelectedImage());
}

TEST_F(ImageControls, SliderFromFrameNames) {
    Slider* slider = Slider::create("ctl_track", "ctl_bar");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getContentSize(), Size(100, 10));
    EXPECT_EQ(slider->getThumb(), nullptr);
    slider->setValue(0.25f);
    // A quarter of the 80 wide bar is 20; measuring by the 100 wide track would give 25.
    EXPECT_FLOAT_EQ(slider->getProgress()->boundingBox().size.width, 20);
}

TEST_F(ImageControls, MissingNamesGiveNullAndALogLine) {
    setLogEcho(false);
    clearLogLines();
    EXPECT_EQ(MenuItemImage::create("no_such_picture.png", ""), nullptr);
    EXPECT_FALSE(logLines().empty());
    // Cleared before each case, so that a line left by the previous one cannot satisfy the next
    // check.
    clearLogLines();
    EXPECT_EQ(MenuItemImage::createWithFrames("no_such_frame", "ctl_pressed"), nullptr);
    EXPECT_TRUE(logContains("no_such_frame"));
    clearLogLines();
    // The track exists, so only the bar can make this fail.
    EXPECT_EQ(Slider::create("ctl_track", "no_such_bar"), nullptr);
    EXPECT_TRUE(logContains("no_such_bar"));
    clearLogLines();
    EXPECT_EQ(MenuItemImage::create("", ""), nullptr);
    EXPECT_TRUE(logContains("MenuItemImage: no normal image named"));
    setLogEcho(true);
}

} // namespace
} // namespace eng
