// Every screen drawn headless in English, and those with text also in Chinese and Arabic: each frame shows
// its screen (the colour the screen's main picture has at a known spot, and not a blank frame). With
// TD_SCREENSHOT_DIR set, the frames are also written there as PNGs to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "core/SceneIds.h"
#include "engine/language.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "game/game_test_support.h"
#include "game/screens/screen_test_support.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const std::vector<uint8_t>& rgba, int width, int height, float x, float y) {
    // Design points (origin bottom-left) to the 960x640 surface's rows (top first).
    const int px = static_cast<int>(x), py = height - 1 - static_cast<int>(y);
    const size_t i = (static_cast<size_t>(py) * width + px) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

struct Look {
    const char* name;
    int id;
    int how;
    float x, y;            // a spot of the screen's main picture
    bool (*expect)(Rgb c); // what colour it has there
    bool hasText;          // also drawn in Chinese and Arabic
};

bool green(Rgb c) {
    return c.g > 150 && c.g > c.r + 40 && c.g > c.b + 40;
}
bool cream(Rgb c) {
    return c.r > 230 && c.g > 220 && c.b > 180;
}
bool slate(Rgb c) {
    return c.b > c.r + 20 && c.r < 80;
}
bool yellow(Rgb c) {
    return c.r > 200 && c.g > 150 && c.b < 120;
}

using ScreensLook = screentest::ScreenTest;

TEST_F(ScreensLook, EveryScreenDrawsItsPicturesInEveryScript) {
    gametest::FakeScreen battle(SceneId::Battle);
    values().limitStage = 10;
    values().money = 1300;
    const Look looks[] = {
        {"menu", SceneId::MainMenu, SceneSwitch::Replace, 480, 300, green, false},
        {"modes", SceneId::ModeSelect, SceneSwitch::Replace, 192, 80, green, false},
        {"stages", SceneId::StageSelect, SceneSwitch::Replace, 140, 400, yellow, false},
        {"sound", SceneId::SoundSettings, SceneSwitch::Push, 470, 270, green, false},
        {"help", SceneId::Help, SceneSwitch::Push, 480, 40, slate, true},
        {"about", SceneId::About, SceneSwitch::Push, 480, 40, slate, true},
        {"shop", SceneId::Shop, SceneSwitch::Push, 300, 560, cream, true},
        {"exit_game", SceneId::ExitGame, SceneSwitch::Push, 250, 170, cream, false},
        {"exit_battle", SceneId::ExitBattle, SceneSwitch::Push, 250, 170, cream, false},
        {"tutorial", SceneId::Tutorial, SceneSwitch::Replace, 300, 200, cream, false},
    };
    const char* dir = std::getenv("TD_SCREENSHOT_DIR");
    eng::RenderDevice* device = eng::RenderView::instance()->getRenderDevice();
    ASSERT_NE(device, nullptr);
    for (const char* lang : {"en", "zh", "ar"}) {
        eng::setLanguageOverride(lang);
        for (const Look& look : looks) {
            if (std::string(lang) != "en" && !look.hasText)
                continue;
            SCOPED_TRACE(std::string(lang) + " " + look.name);
            values().tutorialShown = false;
            screentest::show(SceneId::MainMenu, SceneSwitch::Replace);
            screentest::show(look.id, look.how);
            gametest::frames(1);
            std::vector<uint8_t> rgba = device->readPixels();
            const eng::Size size = device->getPixelSize();
            ASSERT_EQ(rgba.size(), static_cast<size_t>(size.width * size.height * 4));
            const Rgb c =
                pixelAt(rgba, static_cast<int>(size.width), static_cast<int>(size.height), look.x, look.y);
            EXPECT_TRUE(look.expect(c)) << "colour " << c.r << "," << c.g << "," << c.b;
            std::set<uint32_t> colours;
            for (size_t i = 0; i < rgba.size(); i += 4 * 97)
                colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
            EXPECT_GT(colours.size(), 50u);
            if (dir && *dir)
                device->saveScreenshot(std::string(dir) + "/" + look.name + "_" + lang + ".png");
        }
    }
}

} // namespace
