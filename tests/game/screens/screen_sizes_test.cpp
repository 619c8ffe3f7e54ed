// Every screen drawn by the software device at the screen sizes phones and tablets have, most of which
// match no design's shape (so the design is shown filled and cropped, or stretched): each is drawn while
// its fade runs and once it has settled, and shows a picture. Run in the sanitizer build, a write outside
// the frame's pixels fails here. With TD_SCREENSHOT_DIR set, the settled frames are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "core/Game.h"
#include "core/SceneIds.h"
#include "engine/director.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "engine/texture_cache.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"

namespace {

struct ScreenSize {
    int width, height;
};

const ScreenSize kSizes[] = {
    {800, 480},   {1024, 768},  {1080, 810},  {1600, 900},  {1920, 1080},
    {1920, 1280}, {2048, 1536}, {2340, 1080}, {2400, 1080}, {2436, 1125},
    {2560, 1440}, {3000, 3000}, {3200, 1440}, {4096, 4096}, {8192, 8192},
};

struct Screen {
    const char* name;
    int id;
    int how;
};

const Screen kScreens[] = {
    {"logo", SceneId::Logo, SceneSwitch::Replace},
    {"menu", SceneId::MainMenu, SceneSwitch::Replace},
    {"modes", SceneId::ModeSelect, SceneSwitch::Replace},
    {"stages", SceneId::StageSelect, SceneSwitch::Replace},
    {"sound", SceneId::SoundSettings, SceneSwitch::Push},
    {"help", SceneId::Help, SceneSwitch::Push},
    {"about", SceneId::About, SceneSwitch::Push},
    {"shop", SceneId::Shop, SceneSwitch::Push},
    {"exit_game", SceneId::ExitGame, SceneSwitch::Push},
    {"tutorial", SceneId::Tutorial, SceneSwitch::Replace},
    {"battle", SceneId::Battle, SceneSwitch::Replace},
    {"exit_battle", SceneId::ExitBattle, SceneSwitch::Push},
};

// Test listings show the size.
void PrintTo(const ScreenSize& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}

class ScreenSizes : public screentest::ScreenTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void TearDown() override {
        use(960, 640);
        // Pictures of this size's folder are not kept for the next test.
        eng::TextureCache::instance().removeAllTextures();
        eng::Director::instance().setDrawEveryFrame(true);
        screentest::ScreenTest::TearDown();
    }
    // A fresh software device of this size, and the design resolution start-up picks for it.
    static void use(int width, int height) {
        eng::RenderView* view = eng::RenderView::instance();
        view->setRenderDevice(eng::RenderDevice::createHeadless(width, height, eng::RendererKind::Pixman));
        view->setFrameSize(eng::Size(static_cast<float>(width), static_cast<float>(height)));
        Game::applyDesignResolution(view);
    }
};

// Distinct colours in a sample of the frame: a blank or one-colour frame has a handful.
size_t coloursIn(const std::vector<uint8_t>& rgba) {
    std::set<uint32_t> colours;
    const size_t step = 4 * (rgba.size() / 4 / 20000 + 1);
    for (size_t i = 0; i + 3 < rgba.size(); i += step)
        colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    return colours.size();
}

TEST_P(ScreenSizes, EveryScreenDraws) {
    const ScreenSize size = GetParam();
    values().limitStage = 10;
    values().money = 1300;
    values().curMode = 0;
    values().curStage = 0;
    const char* dir = std::getenv("TD_SCREENSHOT_DIR");
    eng::Director& director = eng::Director::instance();
    use(size.width, size.height);
    // Frames are drawn when asked for: a large frame at every step of every fade would take minutes.
    director.setDrawEveryFrame(false);
    eng::RenderDevice* device = eng::RenderView::instance()->getRenderDevice();
    ASSERT_NE(device, nullptr);
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        values().tutorialShown = false;
        Game::shareGame()->runWithSceneId(s.id, s.how);
        gametest::runSeconds(0.5f); // half way through the fade
        director.drawPendingFrame();
        screentest::settle();
        director.drawPendingFrame();
        std::vector<uint8_t> rgba = device->readPixels();
        ASSERT_EQ(rgba.size(), static_cast<size_t>(size.width) * size.height * 4);
        EXPECT_GT(coloursIn(rgba), 40u);
        if (dir && *dir)
            device->saveScreenshot(std::string(dir) + "/" + s.name + "_" + std::to_string(size.width) + "x" +
                                   std::to_string(size.height) + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, ScreenSizes, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
