// What the player hears in a battle: each action and turn of the battle plays its own sound, a tapped
// button clicks, and with the sound off none of them plays.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "core/GameSounds.h"
#include "core/SceneIds.h"
#include "engine/audio_engine.h"
#include "engine/menu_item.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

// Free cells of stage 0 beside the path.
constexpr MapCell kFree{5, 6};

// Both the counting and the comparison walk this list, so a sound added to an action's
// expectations must stand here too, or it is never checked.
const char* const kWatched[] = {GameSounds::kButton,  GameSounds::kBuild,  GameSounds::kUpgrade,
                                GameSounds::kSell,    GameSounds::kEscape, GameSounds::kWaveStart,
                                GameSounds::kVictory, GameSounds::kDefeat};

// The engine's counters are running totals that earlier battles have already raised. A single
// snapshot therefore proves nothing; callers subtract one taken before the action from one taken
// after it.
std::map<std::string, int> playsSoFar() {
    std::map<std::string, int> plays;
    for (const char* file : kWatched)
        plays[file] = eng::AudioEngine::instance().getTimesPlayed(file);
    return plays;
}

// A node's position is given in its parent's space, so the parent does the conversion. The node
// must have a parent.
eng::Vec2 worldOf(eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

struct ActionCase {
    const char* name;
    bool spawning;
    std::function<void(GameLayer*)> act;
    // A watched file left out of this map is expected to add no plays, so each case also checks
    // for stray sounds.
    std::map<std::string, int> heard; // sounds added by the action, by file
};

// The tower is put straight into the world rather than bought, so the build sound stays out of the
// upgrade and sell counts. The ticks after the tap let the menu come up before a caller presses
// one of its buttons.
void openTowerMenu(GameLayer* battle) {
    battletest::placeTower(battle, 2, rules::cellCentre(kFree));
    battletest::tap(battle->getPointInView(rules::cellCentre(kFree)));
    battletest::tick(battle, 6);
}

const ActionCase kActions[] = {
    {"build",
     false,
     [](GameLayer* battle) {
         // Two taps are made but one click is expected: the tap on the map cell is silent and the
         // one on the icon clicks.
         battletest::tap(battle->getPointInView(rules::cellCentre(kFree)));
         battletest::tick(battle, 12);
         battletest::tap(worldOf(battle->icon_2));
     },
     {{GameSounds::kBuild, 1}, {GameSounds::kButton, 1}}},
    {"upgrade",
     false,
     [](GameLayer* battle) {
         openTowerMenu(battle);
         battletest::tap(worldOf(battle->layer_sheng->getChildByTag(1)));
     },
     {{GameSounds::kUpgrade, 1}, {GameSounds::kButton, 1}}},
    {"sell",
     false,
     [](GameLayer* battle) {
         openTowerMenu(battle);
         battletest::tap(worldOf(battle->layer_sheng->getChildByTag(0)));
     },
     {{GameSounds::kSell, 1}, {GameSounds::kButton, 1}}},
    {"the first wave and an escape",
     true,
     [](GameLayer* battle) {
         // Stopping at the first tick with fewer than 20 lives keeps the count to a single escape;
         // running on would let more enemies out.
         battletest::tickUntil(
             battle, [] { return GameValue::shareGameValue()->life < 20; }, 4000);
     },
     {{GameSounds::kWaveStart, 1}, {GameSounds::kEscape, 1}}},
    {"victory",
     false,
     [](GameLayer* battle) {
         // Puts the battle on its last wave with that wave over, so one tick is enough to decide
         // the victory.
         GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
         GameLayer::current()->state().bo_end = true;
         battletest::tick(battle);
     },
     {{GameSounds::kVictory, 1}}},
    {"defeat",
     false,
     [](GameLayer* battle) {
         GameValue::shareGameValue()->life = 0;
         battletest::tick(battle);
     },
     {{GameSounds::kDefeat, 1}}},
};

// Each action gets a fresh battle, once with the sound on and once with it off, so nothing left by
// one case reaches the next.
TEST(BattleSounds, EachActionPlaysItsSoundAndOnlyWhileTheSoundIsOn) {
    for (bool soundOn : {true, false}) {
        for (const ActionCase& c : kActions) {
            battletest::Start start;
            start.stage = 0;
            start.money = 1000;
            GameLayer* battle = battletest::startBattle(start);
            ASSERT_NE(battle, nullptr);
            // Without this the wave's own start sound could slip into the counts of the other
            // actions.
            if (!c.spawning)
                battletest::stopSpawning();
            GameValue::shareGameValue()->soundOn = soundOn;
            // Taken after the battle is set up, so sounds made while starting it are left out of
            // the difference.
            const std::map<std::string, int> before = playsSoFar();
            c.act(battle);
            const std::map<std::string, int> after = playsSoFar();
            for (const char* file : kWatched) {
                auto it = c.heard.find(file);
                // For "build" with the sound on this gives 1 for kBuild and 0 for kSell; with the
                // sound off it gives 0 for both.
                const int expected = soundOn && it != c.heard.end() ? it->second : 0;
                EXPECT_EQ(after.at(file) - before.at(file), expected)
                    << c.name << ", sound " << (soundOn ? "on" : "off") << ": " << file;
            }
        }
    }
    // GameValue is shared by the whole test process, so the sound is switched back on for the
    // tests that follow.
    GameValue::shareGameValue()->soundOn = true;
}

TEST(BattleSounds, TheOutcomePlaysAloneAndTheNextScreenBringsItsTune) {
    for (bool win : {true, false}) {
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        GameValue::shareGameValue()->soundOn = true;
        eng::AudioEngine& audio = eng::AudioEngine::instance();
        // Music is started by hand and checked, so that the silence found after the outcome shows
        // it was stopped.
        audio.playBackgroundMusic(GameSounds::kBattleMusic[0], true);
        ASSERT_TRUE(audio.isBackgroundMusicPlaying());
        if (win) {
            GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
            GameLayer::current()->state().bo_end = true;
        } else {
            GameValue::shareGameValue()->life = 0;
        }
        battletest::tick(battle);
        ASSERT_TRUE(GameLayer::current()->state().isInGameEnd);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << (win ? "victory" : "defeat");
        EXPECT_EQ(audio.getCurrentMusic(), "");
        GameSounds::playMusicForScene(SceneId::StageSelect);
        EXPECT_EQ(audio.getCurrentMusic(), GameSounds::kMenuMusic);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    }
}

TEST(BattleSounds, EveryWaveAnnouncesItselfOnce) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue::shareGameValue()->soundOn = true;
    const int before = eng::AudioEngine::instance().getTimesPlayed(GameSounds::kWaveStart);
    // A tick is 0.05 s, so one second is 20 ticks and eight enemies take 160; the 161st carries
    // the count just past the last of them.
    battletest::tick(battle, 161); // wave 1: eight enemies, one every second
    EXPECT_EQ(eng::AudioEngine::instance().getTimesPlayed(GameSounds::kWaveStart) - before, 1);
    for (BattleUnit* m : battletest::units())
        m->isAlive = false; // as if all were killed
    battletest::tick(battle);
    // Each removal shifts the vector, so the front is read afresh until nothing is left.
    while (!battle->world().units.empty())
        battletest::removeUnit(battle, battle->world().units.front().mId);
    battletest::tick(battle, 100); // the next wave's first enemy, 100 ticks after the clear
    EXPECT_EQ(eng::AudioEngine::instance().getTimesPlayed(GameSounds::kWaveStart) - before, 2);
}

} // namespace
