// Saved progress in the settings store: defaults of a first start, the keys, and a round trip through a
// closed and reopened store (a restart).
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

// Runs the save and load code of the game values against a real settings store in a temporary
// folder. Each test changes fields of the one shared value object, saves or loads, and checks
// either the object or the raw keys. The store and the object are both shared by the whole
// process, so the fixture opens and resets them before a test and closes and resets them after it.
class SavedProgress : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::prepareFolders();
        path = gametest::makeTempDir() + "progress.db";
        ASSERT_TRUE(store().open(path));
        value = GameValue::shareGameValue();
        value->initValue();
    }
    void TearDown() override {
        store().close();
        value->initValue();
    }
    static eng::SettingsStore& store() { return eng::SettingsStore::instance(); }
    // A new process: the store is opened again and the record starts from its defaults.
    void restart() {
        store().close();
        ASSERT_TRUE(store().open(path));
        // Without this reset the fields would still hold what the test set, and a value that was
        // never saved would look as if it had survived.
        value->initValue();
        value->loadGame();
    }
    std::string path;
    GameValue* value = nullptr;
};

TEST_F(SavedProgress, AFirstStartHasTheDefaults) {
    // Non-default values first: loading from an empty store must overwrite them, not just leave
    // memory alone.
    value->money = 77;
    value->openMagic[1] = true;
    value->loadGame();
    EXPECT_EQ(value->limitStage, 0);
    EXPECT_EQ(value->money, 0);
    EXPECT_FALSE(value->tutorialShown);
    for (bool item : value->openMagic)
        EXPECT_FALSE(item);
}

TEST_F(SavedProgress, ASaveSurvivesARestartButTheSoundSwitchDoesNot) {
    value->limitStage = 13;
    value->money = 4321;
    value->tutorialShown = true;
    // Neighbouring items differ, so a flag stored under the wrong index shows up.
    const bool items[4] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        value->openMagic[i] = items[i];
    value->soundOn = false;
    // Stage and mode belong to the session: set to non-zero here, they must be back at 0 after the
    // restart.
    value->curStage = 9;
    value->curMode = 2;
    value->saveGame();

    restart();
    EXPECT_EQ(value->limitStage, 13);
    EXPECT_EQ(value->money, 4321);
    EXPECT_TRUE(value->tutorialShown);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(value->openMagic[i], items[i]) << "item " << i;
    EXPECT_TRUE(value->soundOn);
    EXPECT_EQ(value->curStage, 0);
    EXPECT_EQ(value->curMode, 0);
}

TEST_F(SavedProgress, WritesTheKeysOthersReadByName) {
    value->limitStage = 5;
    value->money = 250;
    value->openMagic[3] = true;
    value->saveGame();
    EXPECT_EQ(store().getStringForKey("Money"), "250");
    // The fallback passed to each typed read is a value the test would reject (-1 against 5, true
    // against false), so a missing key fails. An item not owned must therefore be written as
    // false, not left out.
    EXPECT_EQ(store().getIntegerForKey("cur_limit_guan_0", -1), 5);
    EXPECT_FALSE(store().getBoolForKey("haseShowJiaoXue", true));
    EXPECT_TRUE(store().getBoolForKey("isOpenMagic3", false));
    EXPECT_FALSE(store().getBoolForKey("isOpenMagic0", true));
}

TEST_F(SavedProgress, ALaterSaveReplacesTheEarlierOne) {
    value->money = 900;
    value->openMagic[0] = true;
    value->saveGame();
    value->money = 100;
    // If a save wrote only the owned items, the earlier true would come back after the restart.
    value->openMagic[0] = false;
    value->saveGame();
    restart();
    EXPECT_EQ(value->money, 100);
    EXPECT_FALSE(value->openMagic[0]);
}

// Coins stay within 0 and the most a player holds: a stored amount outside is brought inside (one log
// line), and a credit stops at the cap whatever its size.
TEST_F(SavedProgress, CoinsStayWithinTheirRange) {
    // Both extreme amounts still fit a 32-bit int, so it is the range check that is tested, not
    // the parsing of the number.
    const struct {
        const char* stored;
        int loaded;
    } stored[] = {
        {"2147483600", GameValue::kMaxMoney},
        {"-2147482719", 0},
        {"12345", 12345},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.stored);
        store().setStringForKey("Money", c.stored);
        // Emptied for each case, or the line logged for an earlier amount would count for 12345,
        // which must log nothing.
        eng::clearLogLines();
        value->loadGame();
        EXPECT_EQ(value->money, c.loaded);
        EXPECT_EQ(eng::logContains("out of range"), std::string(c.stored) != "12345");
    }
    // In the third case a plain int sum would overflow before it could be compared with the cap.
    // The last credit is the lowest int: 100 plus it is -2147483548, which ends at 0.
    const struct {
        int money, credit, after;
    } credits[] = {
        {0, 30, 30},
        {GameValue::kMaxMoney - 10, 30, GameValue::kMaxMoney},
        {GameValue::kMaxMoney, 2147483647, GameValue::kMaxMoney},
        {100, -2147483647 - 1, 0},
    };
    for (const auto& c : credits) {
        value->money = c.money;
        value->addMoney(c.credit);
        EXPECT_EQ(value->money, c.after) << c.money << " + " << c.credit;
    }
}

} // namespace
