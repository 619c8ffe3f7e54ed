// Stars that mean something: a victory earns three with no life lost, two with at least half the lives
// kept, one otherwise; the banner shows them, the best of each stage is saved under its own key and the
// stage list fills that many stars on the stage's button.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "core/SceneIds.h"
#include "engine/director.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "game/screens/screen_test_support.h"
#include "screens/StageLayer.h"
#include "state/GameValue.h"

namespace {

using battletest::tick;

// Wins stage `stage` with `life` lives left (the stage set up with the shop's extra lives or not);
// the outcome banner node is returned while it plays.
eng::Node* win(int stage, int life, bool extraLives = false) {
    battletest::Start start;
    start.stage = stage;
    start.items[3] = extraLives;
    GameLayer* battle = battletest::startBattle(start);
    if (!battle)
        return nullptr;
    battletest::stopSpawning();
    GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
    GameLayer::current()->state().bo_end = true;
    GameValue::shareGameValue()->life = life;
    tick(battle);
    return GameLayer::current()->state().isWin ? battle->getChildByTag(107) : nullptr;
}

// How many of the node's star children (tags first..first+2) show the gold star, -1 when one is missing.
int goldStars(eng::Node* parent, int firstTag) {
    eng::Texture2D* gold = eng::TextureCache::instance().addImage("game/star_full.png");
    eng::Texture2D* empty = eng::TextureCache::instance().addImage("game/star_empty.png");
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        auto* star = dynamic_cast<eng::Sprite*>(parent->getChildByTag(firstTag + i));
        if (!star || (star->getTexture() != gold && star->getTexture() != empty))
            return -1;
        // Filled from the left: no gold star after an empty one.
        if (star->getTexture() == gold && n != i)
            return -1;
        n += star->getTexture() == gold;
    }
    return n;
}

eng::Node* bannerOf(eng::Node* outcome) {
    eng::Node* banner = nullptr;
    for (eng::Node* child : outcome->getChildren())
        if (dynamic_cast<eng::Sprite*>(child))
            banner = child;
    return banner;
}

TEST(Stars, AVictoryEarnsThemByTheLivesKept) {
    struct Case {
        int life;
        bool extraLives;
        int stars;
    } cases[] = {{20, false, 3}, {19, false, 2}, {10, false, 2}, {9, false, 1},
                 {1, false, 1},  {40, true, 3},  {20, true, 2},  {19, true, 1}};
    for (const Case& c : cases) {
        GameValue::shareGameValue()->stageStars = {};
        eng::Node* outcome = win(3, c.life, c.extraLives);
        ASSERT_NE(outcome, nullptr) << c.life;
        EXPECT_EQ(GameLayer::current()->starsWon(), c.stars) << c.life << " lives";
        eng::Node* banner = bannerOf(outcome);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(goldStars(banner, 2), c.stars) << c.life << " lives: the banner's stars";
        EXPECT_EQ(GameValue::shareGameValue()->stageStars[3], c.stars);
    }
}

TEST(Stars, TheBestOfEachStageIsSavedAndShownOnItsButton) {
    GameValue* value = GameValue::shareGameValue();
    value->stageStars = {};
    value->limitStage = 0;
    ASSERT_NE(win(0, 20), nullptr);
    ASSERT_NE(win(0, 3), nullptr) << "a second, poorer victory";
    ASSERT_NE(win(1, 12), nullptr);
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("stageStars0", -1), 3) << "the best is kept";
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("stageStars1", -1), 2);
    EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("cur_limit_guan_0", -1), 2)
        << "the existing progress key is written as before";

    value->stageStars = {};
    value->loadGame();
    EXPECT_EQ(value->stageStars[0], 3);
    EXPECT_EQ(value->stageStars[1], 2);
    EXPECT_EQ(value->stageStars[2], 0);

    // A store holding a value no victory can give reads as no more than three stars.
    eng::SettingsStore::instance().setIntegerForKey("stageStars5", 99);
    value->loadGame();
    EXPECT_EQ(value->stageStars[5], 3);
    eng::SettingsStore::instance().setIntegerForKey("stageStars5", 0);
    value->loadGame();

    value->curMode = 0;
    screentest::show(SceneId::StageSelect, SceneSwitch::Replace);
    auto* list = screentest::running<StageLayer>();
    ASSERT_NE(list, nullptr);
    const int expected[] = {3, 2, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(goldStars(list->getButton(i), 1), expected[i]) << "stage button " << i;
    EXPECT_EQ(list->getButton(3)->getChildByTag(1), nullptr) << "a locked stage shows no stars";
}

} // namespace
