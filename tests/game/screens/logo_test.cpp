// The logo splash: its pictures in order, a touch to skip, the close button, and "none".
#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/transition.h"
#include "game/game_test_support.h"
#include "screens/GameLogo.h"
#include "state/GameValue.h"

namespace {

// Runs the real game and director with a FakeScreen standing in for scene 2, so that each test can
// count how often the main menu is built. SetUp starts the game, gives the reset director its view
// again and keeps the stored logo list; TearDown puts that list back because GameValue is shared.
// Tests begin with start(), then move time or tap, and read the sprite, the running scene and the
// build count.
class LogoSplash : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startGame();
        director.reset();
        director.setView(pDirector->getView());
        saved = GameValue::shareGameValue()->logoList;
    }
    void TearDown() override { GameValue::shareGameValue()->logoList = saved; }

    // Shows the splash as the first scene of a fresh director.
    GameLogo* start(const std::string& list) {
        // The list reaches the splash only through GameValue, so it has to be stored before scene
        // 0 is run.
        GameValue::shareGameValue()->logoList = list;
        game->runWithSceneId(0, 0);
        eng::Scene* scene = director.getRunningScene();
        // No scene or an empty one gives nullptr, and so does a first child of another type, so
        // the result tells whether the splash came up.
        if (!scene || scene->getChildrenCount() == 0)
            return nullptr;
        return dynamic_cast<GameLogo*>(scene->getChildren().at(0));
    }
    eng::Sprite* logo(GameLogo* splash) { return dynamic_cast<eng::Sprite*>(splash->getChildByTag(0)); }
    // The texture checks compare pointers, which works because the cache gives the same texture
    // for the same name.
    eng::Texture2D* picture(const char* name) { return eng::TextureCache::instance().addImage(name); }

    eng::Director& director = eng::Director::instance();
    Game* game = Game::peekGame();
    std::string saved;
};

TEST_F(LogoSplash, OneLogoFadesInAndOutThenTheMainMenu) {
    gametest::FakeScreen menu(2);
    GameLogo* splash = start("logo.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(director.getRunningScene()->getName(), "GameLogo");
    EXPECT_EQ(splash->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(splash->getOpacity(), 255);
    eng::Sprite* sprite = logo(splash);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), picture("logo.png"));
    EXPECT_EQ(sprite->getPosition(), eng::Vec2(480, 320));

    gametest::runSeconds(2.0f);
    EXPECT_GT(sprite->getOpacity(), 240) << "fully in after 2 s";
    // 2.0 + 1.9 = 3.9 s, just short of the change; the 0.2 s below brings it to 4.1 s.
    gametest::runSeconds(1.9f);
    EXPECT_EQ(menu.builds(), 0) << "still on the splash before 4 s";
    gametest::runSeconds(0.2f);
    EXPECT_EQ(menu.builds(), 1);
    EXPECT_EQ(game->curSceneId, 2);
    // The menu is built when the change starts, so its name is checked only after the transition
    // has had time to end.
    gametest::runSeconds(1.2f);
    EXPECT_EQ(director.getRunningScene()->getName(), "MainMenuLayer");
}

TEST_F(LogoSplash, ThreeLogosShowInOrderOnOneSpriteAndTouchesSkip) {
    gametest::FakeScreen menu(2);
    GameLogo* splash = start("logo.png,CloseNormal.png,CloseSelected.png");
    ASSERT_NE(splash, nullptr);
    eng::Sprite* sprite = logo(splash);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), picture("logo.png"));
    gametest::frames(1);

    gametest::tap(480, 320); // skip the first at once
    EXPECT_EQ(logo(splash), sprite) << "the same sprite shows the next logo";
    EXPECT_EQ(sprite->getTexture(), picture("CloseNormal.png"));

    // Long enough for one logo of 4 s but not for two, so the third must be showing and the menu
    // not yet built.
    gametest::runSeconds(4.1f); // the second runs its full time
    EXPECT_EQ(sprite->getTexture(), picture("CloseSelected.png"));
    EXPECT_EQ(menu.builds(), 0);

    gametest::frames(1);
    gametest::tap(100, 500);
    EXPECT_EQ(menu.builds(), 1) << "a touch on the last logo leaves for the main menu";
    // Longer than a logo's 4 s, so a fade still running after the tap would have ended by now and
    // built the menu again.
    gametest::runSeconds(5.0f);
    EXPECT_EQ(menu.builds(), 1) << "the skipped logo's fade does not leave a second time";
}

TEST_F(LogoSplash, TheCloseButtonEndsTheApplication) {
    gametest::FakeScreen menu(2);
    ASSERT_NE(start("logo.png"), nullptr);
    gametest::frames(1);
    gametest::tap(960 - 20, 20);
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(menu.builds(), 0) << "the button's touch does not also skip";
}

TEST_F(LogoSplash, NoneGoesStraightToTheMainMenuWithoutTransition) {
    gametest::FakeScreen menu(2);
    for (const char* list : {"none", ""}) {
        // Each list needs a fresh director, since start() shows its scene as the first one.
        director.reset();
        director.setView(pDirector->getView());
        EXPECT_EQ(start(list), nullptr) << list;
        EXPECT_EQ(game->curSceneId, 2);
        ASSERT_NE(director.getRunningScene(), nullptr);
        EXPECT_EQ(dynamic_cast<eng::TransitionScene*>(director.getRunningScene()), nullptr);
        EXPECT_EQ(director.getRunningScene()->getName(), "MainMenuLayer");
    }
    // The fake menu outlives the loop, so the count is one build for each of the two lists.
    EXPECT_EQ(menu.builds(), 2);
}

} // namespace
