// The battle map stands still on every screen the game knows: at each design size, every stage's
// background picture covers the screen's width and its clamped position does not change over 100 ticks
// (a picture narrower than the screen once flipped between two places on alternate ticks).
#include <gtest/gtest.h>

#include "app/Game.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/render_view.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/game_test_support.h"

namespace {

struct ScreenCase {
    const char* name;
    float width, height;
};

const ScreenCase kScreens[] = {{"default_960x640", 960, 640},
                               {"tall_1136x640", 1136, 640},
                               {"large_1024x768", 1024, 768},
                               {"large_1920x1080", 1920, 1080}};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class StillMap : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        gametest::resetToStandIn();
        view = eng::RenderView::instance();
        ASSERT_NE(view, nullptr);
        savedFrame = view->getFrameSize();
        savedPaths = eng::FileUtils::instance().getSearchPaths();
        view->setFrameSize(eng::Size(GetParam().width, GetParam().height));
        Game::applyDesignResolution(view);
        // Pictures are cached by name: drop those read from another size's folders.
        eng::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        gametest::resetToStandIn();
        view->setFrameSize(savedFrame);
        Game::applyDesignResolution(view);
        eng::FileUtils::instance().setSearchPaths(savedPaths);
        eng::TextureCache::instance().removeAllTextures();
    }
    eng::RenderView* view = nullptr;
    eng::Size savedFrame;
    std::vector<std::string> savedPaths;
};

TEST_P(StillMap, EveryStagesPictureCoversTheWidthAndStandsStill) {
    const eng::Size win = eng::Director::instance().getWinSize();
    for (int stage = 0; stage < 24; ++stage) {
        GameLayer* battle = battletest::startBattle(stage);
        ASSERT_NE(battle, nullptr) << "stage " << stage;
        ASSERT_NE(battle->main, nullptr);
        const eng::Size picture = battle->main->getContentSize();
        EXPECT_GE(picture.width, win.width)
            << "stage " << stage << ": the picture is narrower than the screen";
        EXPECT_GE(picture.height, win.height) << "stage " << stage;
        battletest::tick(battle);
        const eng::Vec2 first = battle->main->getPosition();
        int moved = 0;
        for (int t = 1; t < 100; ++t) {
            battletest::tick(battle);
            moved += battle->main->getPosition() != first;
        }
        EXPECT_EQ(moved, 0) << "stage " << stage << ": the map moved on " << moved << " of 99 ticks from ("
                            << first.x << ", " << first.y << ")";
        EXPECT_LE(first.x, 0) << "stage " << stage;
        EXPECT_GE(first.x + picture.width, win.width) << "stage " << stage;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, StillMap, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Whatever the content, a picture narrower or lower than the screen stands right- and top-aligned.
TEST(StillMapClamp, ANarrowOrLowPictureStandsRightAndTopAligned) {
    struct Case {
        eng::Size picture;
        eng::Vec2 expected;
    } cases[] = {{{900, 768}, {60, 640}}, {{1160, 600}, {0, 640}}, {{900, 600}, {60, 640}}};
    for (const Case& c : cases) {
        GameLayer* battle = battletest::startBattle(16);
        ASSERT_NE(battle, nullptr);
        battle->main->setContentSize(c.picture);
        for (int t = 0; t < 10; ++t) {
            battletest::tick(battle);
            EXPECT_EQ(battle->main->getPosition(), c.expected)
                << c.picture.width << "x" << c.picture.height << " after tick " << t;
        }
    }
}
