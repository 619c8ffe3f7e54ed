// The start-up's choice of design resolution, policy and resource folders from the frame size.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/file_utils.h"
#include "engine/host_platform.h"
#include "engine/render_view.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

// Runs the start-up resolution choice against a table of frame sizes. Each row pairs a frame with
// the kind, design size, policy and search paths it must lead to. The test sets the row's frame on
// the render view, calls Game::applyDesignResolution and reads the outcome back from GameValue,
// the view and the file utilities. These are shared by the whole process, so the fixture saves
// frame and paths before a row and puts them back after it.
struct FrameCase {
    const char* name;
    float width, height;
    int kind;
    float designWidth, designHeight;
    eng::ResolutionPolicy policy;
    std::vector<std::string> searchPaths;
};

// Test listings show the case's frame, not its bytes.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name << " " << c.width << "x" << c.height;
}

using P = eng::ResolutionPolicy;
const std::vector<std::string> kLarge = {"768X1024", "640X960"};
const std::vector<std::string> kTall = {"640X1136", "640X960"};
// The repeated folder is part of the expected result: the lists are compared element by element,
// so a dropped duplicate or another order fails.
const std::vector<std::string> kDefault = {"640X960", "640X960"};

// Rows sit close to the borders between kinds: 1136x640 is kind 1, while 1136x641 and 1134x640
// already fall back to kind 0.
const FrameCase kFrames[] = {
    {"large_exact", 1024, 768, 2, 1024, 768, P::NoBorder, kLarge},
    {"large_double", 2048, 1536, 2, 1024, 768, P::NoBorder, kLarge},
    {"large_wide", 1920, 1080, 2, 1024, 768, P::NoBorder, kLarge},
    {"tall_exact", 1136, 640, 1, 1136, 640, P::NoBorder, kTall},
    {"one_pixel_taller", 1136, 641, 0, 960, 640, P::ExactFit, kDefault},
    {"two_pixels_narrower", 1134, 640, 0, 960, 640, P::ExactFit, kDefault},
    {"hd_is_not_large", 1280, 720, 0, 960, 640, P::ExactFit, kDefault},
    {"portrait", 768, 1024, 0, 960, 640, P::ExactFit, kDefault},
};

class DesignResolution : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        gametest::prepareFolders();
        eng::host::createSurface(960, 640);
        view = eng::RenderView::instance();
        ASSERT_NE(view, nullptr);
        savedFrame = view->getFrameSize();
        savedPaths = eng::FileUtils::instance().getSearchPaths();
    }
    void TearDown() override {
        // The order matters: applyDesignResolution chooses from the frame size, so the old frame
        // goes in first, and it replaces the search paths, so the saved ones go back last.
        view->setFrameSize(savedFrame);
        Game::applyDesignResolution(view);
        eng::FileUtils::instance().setSearchPaths(savedPaths);
    }
    eng::RenderView* view = nullptr;
    eng::Size savedFrame;
    std::vector<std::string> savedPaths;
};

TEST_P(DesignResolution, PicksTheRowPolicyAndFolders) {
    const FrameCase& c = GetParam();
    view->setFrameSize(eng::Size(c.width, c.height));
    Game::applyDesignResolution(view);

    EXPECT_EQ(GameValue::shareGameValue()->resolutionKind, c.kind);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.designWidth);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.designHeight);
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_EQ(eng::FileUtils::instance().getSearchPaths(), c.searchPaths);
    if (c.policy == P::ExactFit) {
        // Stretched: each axis by its own factor, the design area fills the frame.
        EXPECT_FLOAT_EQ(view->getScaleX(), c.width / c.designWidth);
        // For the 768x1024 row x scales by 768/960 = 0.8 and y by 1024/640 = 1.6, so the picture
        // is distorted.
        EXPECT_FLOAT_EQ(view->getScaleY(), c.height / c.designHeight);
    } else {
        // Filled and cropped: one factor, the larger one.
        float scale = std::max(c.width / c.designWidth, c.height / c.designHeight);
        // For 1920x1080 the factors are 1.875 and 1.40625. With 1.875 on both axes the 768 design
        // rows cover 1440 pixels, of which 1080 fit.
        EXPECT_FLOAT_EQ(view->getScaleX(), scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), scale);
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, DesignResolution, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
