// The battle map stands still on every screen the game knows: at each design size, every stage's
// background picture covers the screen's width and its clamped position does not change over 100 ticks
// (a picture narrower than the screen once flipped between two places on alternate ticks).
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "core/Game.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/render_view.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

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

// Shows the game as on a screen of the given size, and puts the test process's screen back afterwards.
class OnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::resetToStandIn();
        view = eng::RenderView::instance();
        ASSERT_NE(view, nullptr);
        savedFrame = view->getFrameSize();
        savedPaths = eng::FileUtils::instance().getSearchPaths();
    }
    void use(float width, float height) {
        view->setFrameSize(eng::Size(width, height));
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

class StillMap : public OnScreen, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        OnScreen::SetUp();
        use(GetParam().width, GetParam().height);
    }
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

// On the tall phone the narrow stages' pictures reach past their path's last waypoint: an enemy walks on
// past it the way it goes and leaves the picture's right edge (one life), instead of turning back towards
// the table's filler entries; the lives icon still stands by the exit.
TEST_F(OnScreen, PastTheLastWaypointAnEnemyWalksOffTheWidePicture) {
    use(1136, 640);
    const int stage = 16;
    GameLayer* battle = battletest::startBattle(stage);
    ASSERT_NE(battle, nullptr);
    battletest::stopSpawning();
    const float width = battle->main->getContentSize().width;
    const int last = rules::lastWaypoint(stage);
    const eng::Vec2 end = rules::waypointCentre(stage, last);
    ASSERT_GT(width, end.x) << "this stage's picture is not wider than its path here";
    EXPECT_LT(battle->sp_life->getPositionX(), end.x);
    EXPECT_GT(battle->sp_life->getPositionX(), end.x - 200) << "the lives icon is not by the exit";

    const eng::Vec2 before = rules::waypointCentre(stage, last - 1);
    battletest::UnitRef enemy = battletest::addEnemy(battle, 7, before, 1000, 6);
    enemy->pathIndex = last - 1;
    enemy->dir = rules::directionTowards(BattlePoint{end.x, end.y}, BattlePoint{before.x, before.y}, 1);
    const int lives = GameValue::shareGameValue()->life;
    float furthestX = before.x;
    const int ticks = battletest::tickUntil(
        battle,
        [&] {
            if (battletest::enemyCount() == 0)
                return true;
            furthestX = std::max(furthestX, enemy.view()->body->getPositionX());
            EXPECT_GE(enemy.view()->body->getPositionX(), before.x - 0.5f) << "the enemy turned back";
            return false;
        },
        400);
    ASSERT_GE(ticks, 0) << "the enemy never left; furthest x " << furthestX;
    EXPECT_GT(furthestX, width) << "it was taken off before leaving the picture";
    EXPECT_EQ(GameValue::shareGameValue()->life, lives - 1);
}
