// The scene dispatcher: the id table, the three ways of showing, the fade, and the stage-list file.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/SceneTable.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transition.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override { base = gametest::resetToStandIn(); }
    eng::Director& director = eng::Director::instance();
    Game* game = Game::peekGame();
    eng::Scene* base = nullptr;
};

TEST_F(Dispatcher, PopShowsTheSceneBelowAndStoresTheGivenId) {
    gametest::FakeScreen battle(5), shop(11);
    game->runWithSceneId(5, 0);
    // Longer than the one-second fade, so the battle itself is running, not a transition, when the
    // shop is pushed over it.
    gametest::runSeconds(1.2f);
    game->runWithSceneId(11, 1);
    gametest::runSeconds(1.2f);
    ASSERT_EQ(director.getRunningScene()->getName(), "GameShopLayer");
    ASSERT_EQ(director.getSceneStackDepth(), 2u);

    // The id is stored as the caller gives it, not looked up from the scene that reappears:
    // curSceneId becomes 2 although the battle, id 5, is back on screen.
    game->runWithSceneId(2, 2);
    gametest::frames(2);
    EXPECT_EQ(game->curSceneId, 2);
    EXPECT_EQ(director.getSceneStackDepth(), 1u);
    EXPECT_EQ(director.getRunningScene()->getName(), "GameLayer") << "the battle below is back";
    // One build in total shows that the pop brought back the kept scene and did not build a second
    // battle.
    EXPECT_EQ(battle.builds(), 1);
}

TEST_F(Dispatcher, IdsWithoutAScreenOnlySetTheId) {
    for (int id : {1, 12, 13, 14, 99, -3}) {
        game->runWithSceneId(id, 0);
        gametest::runSeconds(1.2f);
        EXPECT_EQ(game->curSceneId, id);
        EXPECT_EQ(director.getRunningScene(), base) << id;
        EXPECT_FALSE(director.isInTransition()) << id;
    }
}

TEST_F(Dispatcher, AScreenWithoutBuilderLogsAndChangesNothingOnScreen) {
    SceneBuilder previous = SceneTable::setBuilder(15, nullptr);
    eng::clearLogLines();
    game->runWithSceneId(15, 0);
    gametest::frames(2);
    EXPECT_EQ(game->curSceneId, 15);
    EXPECT_EQ(director.getRunningScene(), base);
    EXPECT_TRUE(eng::logContains("scene 15 (JiaoXueLayer)"));
    // The builder table outlives this test. The checks above are EXPECTs, which do not return
    // early, so a failed one still reaches this line.
    SceneTable::setBuilder(15, previous);
}

TEST_F(Dispatcher, AnotherHowBuildsTheSceneButShowsNothing) {
    gametest::FakeScreen mode(3);
    // 5 is none of the three ways of showing: the build and the stored id do not depend on that
    // number, only the display does.
    game->runWithSceneId(3, 5);
    gametest::runSeconds(1.2f);
    EXPECT_EQ(mode.builds(), 1);
    EXPECT_EQ(mode.files(), std::vector<std::string>{"ccbi/changjingxuanze"});
    EXPECT_EQ(game->curSceneId, 3);
    EXPECT_EQ(director.getRunningScene(), base);
    EXPECT_EQ(director.getSceneStackDepth(), 1u);
}

TEST_F(Dispatcher, TheStageListFileFollowsTheMode) {
    gametest::FakeScreen stages(4, false);
    GameValue* value = GameValue::shareGameValue();
    for (int mode : {0, 1, 2}) {
        value->curMode = mode;
        game->runWithSceneId(4, 0);
    }
    value->curMode = 0;
    // The file's number runs against the mode: mode 0 asks for guanka3, 1 for guanka2 and 2 for
    // guanka1.
    EXPECT_EQ(stages.files(), (std::vector<std::string>{"ccbi/guanka3", "ccbi/guanka2", "ccbi/guanka1"}));
}

TEST_F(Dispatcher, ScreensReadTheirOwnSceneFiles) {
    const std::pair<int, const char*> cases[] = {
        {2, "ccbi/fengmian"},       {3, "ccbi/changjingxuanze"}, {5, "ccbi/changjing"},
        {6, "ccbi/shengyinshezhi"}, {7, "ccbi/bangzhu"},         {8, "ccbi/bangzhu"},
        {9, "ccbi/tuichu"},         {10, "ccbi/tuichu"},         {11, "ccbi/shangdianjiemian"},
        {15, "ccbi/jiaoxue"}};
    for (const auto& [id, file] : cases) {
        // A new FakeScreen for each row keeps the list of files to that row's single request.
        gametest::FakeScreen screen(id, false);
        game->runWithSceneId(id, 0);
        EXPECT_EQ(screen.files(), std::vector<std::string>{file}) << id;
    }
    EXPECT_STREQ(SceneTable::className(7), "HelpAboutLayer");
    EXPECT_STREQ(SceneTable::className(10), "ExitLayer");
    EXPECT_EQ(SceneTable::className(12), nullptr);
}

TEST_F(Dispatcher, TheFirstSceneRunsAtOnceLaterOnesFadeForOneSecond) {
    director.reset();
    director.setView(pDirector->getView());
    gametest::FakeScreen mode(3), settings(6), menu(2);
    game->runWithSceneId(3, 0);
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_EQ(dynamic_cast<eng::TransitionScene*>(director.getRunningScene()), nullptr);
    EXPECT_EQ(director.getRunningScene()->getName(), "ModeLayer");
    gametest::frames(1);

    for (auto [id, how, name] : {std::tuple{6, 1, "SetLayer"}, std::tuple{2, 0, "MainMenuLayer"}}) {
        game->runWithSceneId(id, how);
        gametest::frames(1);
        // During the fade the transition is itself the running scene, so the screen's name can be
        // checked only after it ends.
        auto* fade = dynamic_cast<eng::TransitionFade*>(director.getRunningScene());
        ASSERT_NE(fade, nullptr) << id;
        EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
        gametest::runSeconds(0.8f);
        EXPECT_TRUE(director.isInTransition()) << "still fading after 0.8 s";
        gametest::runSeconds(0.4f);
        EXPECT_FALSE(director.isInTransition());
        EXPECT_EQ(director.getRunningScene()->getName(), name);
    }
    // Depth goes from 1 to 2 with the pushed settings screen and stays at 2 when the menu replaces
    // it.
    EXPECT_EQ(director.getSceneStackDepth(), 2u)
        << "the push kept the mode screen below; the replace took its place";
}

} // namespace
