// Reading "option.plist" into GameValue and the start scene id, by the reading rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "core/Game.h"
#include "engine/file_utils.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

// Writes an option.plist of string values into a fresh folder and makes it the only search path.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::prepareFolders();
        saved = eng::FileUtils::instance().getSearchPaths();
        dir = gametest::makeTempDir();
        // With this folder as the only search path, an option.plist elsewhere cannot stand in for
        // one the test did not write.
        eng::FileUtils::instance().setSearchPaths({dir});
        GameValue::shareGameValue()->edition = 0;
    }
    void TearDown() override { eng::FileUtils::instance().setSearchPaths(saved); }

    // Each call replaces the whole file, so keys from an earlier call are gone. The name is
    // appended to dir directly, which therefore has to end in a separator. Values go in without
    // XML escaping: a text with & or < would make the file malformed.
    void write(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::ofstream out(dir + "option.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries)
            out << "<key>" << key << "</key><string>" << value << "</string>\n";
        out << "</dict>\n</plist>\n";
    }
    GameValue* value() { return GameValue::shareGameValue(); }

    std::vector<std::string> saved;
    std::string dir;
    Game* game = Game::peekGame();
};

TEST_F(Options, BooleansAreFalseOnlyForFalseZeroAndEmpty) {
    const std::pair<const char*, bool> cases[] = {{"false", false}, {"0", false}, {"", false},
                                                  {"true", true},   {"1", true},  {"no", true}};
    for (const auto& [text, expected] : cases) {
        write({{"isopenall", text}, {"ispng", text}});
        game->initOption();
        EXPECT_EQ(value()->openAll, expected) << "\"" << text << "\"";
        EXPECT_EQ(value()->usePng, expected) << "\"" << text << "\"";
    }
    // The last row, "no", left both flags true, so a false here shows that a missing key
    // overwrites the old value.
    write({});
    game->initOption();
    EXPECT_FALSE(value()->openAll) << "a missing key reads as empty text";
}

TEST_F(Options, StartSceneComparesExactly) {
    // Any text but an exact "logo" or "mainmenu" ends at the battle, id 5: a capital letter or an
    // empty text is enough.
    const std::pair<const char*, int> cases[] = {{"logo", 0}, {"mainmenu", 2}, {"game", 5},
                                                 {"Logo", 5}, {"MainMenu", 5}, {"", 5}};
    for (const auto& [text, id] : cases) {
        // The key has to be spelled exactly as initOption looks it up; with another spelling, the
        // "logo" and "mainmenu" rows would give 5.
        write({{"start_secene", text}});
        game->initOption();
        EXPECT_EQ(game->curSceneId, id) << "\"" << text << "\"";
    }
}

TEST_F(Options, OnlyTheLogoEditionKeepsTheLogoList) {
    // The edition is the index of the matching entry in editionCodes, so the file carries the code
    // and the check expects the row number.
    write({{"logo", "a.png,b.png"}, {"curbanben", editionCodes[kLogoEdition]}});
    game->initOption();
    EXPECT_EQ(value()->edition, kLogoEdition);
    EXPECT_EQ(value()->logoList, "a.png,b.png");

    for (int row : {0, 2, 9}) {
        // Back to 0, so that rows 2 and 9 must be found from the file and are not left over from
        // the round before.
        value()->edition = 0;
        write({{"logo", "a.png"}, {"curbanben", editionCodes[row]}});
        game->initOption();
        EXPECT_EQ(value()->edition, row);
        EXPECT_EQ(value()->logoList, "none");
    }
}

TEST_F(Options, AnUnknownEditionCodeGivesZeroAndNoLogos) {
    std::string upper = editionCodes[kLogoEdition];
    // The cast keeps toupper defined: a negative char passed to it directly is undefined
    // behaviour.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const std::string& code : {std::string("no-such-edition"), upper, std::string()}) {
        write({{"logo", "a.png"}, {"curbanben", code}});
        game->initOption();
        // An unknown code gives the same number as a match on row 0, so edition alone cannot tell
        // the two apart.
        EXPECT_EQ(value()->edition, 0) << code;
        EXPECT_EQ(value()->logoList, "none") << code;
    }
}

TEST_F(Options, TextsAndNumbersAreTakenAsWritten) {
    write({{"url", "http://example.org/more?a=1"}, {"gameid", "42"}, {"title", "title.png"}});
    game->initOption();
    EXPECT_EQ(value()->url, "http://example.org/more?a=1");
    EXPECT_EQ(value()->gameId, 42);
    EXPECT_EQ(value()->titleImage, "title.png");
    // This file lacks the url key, so the checks cover both an empty number, read as 0, and a
    // missing text that clears the address read before.
    write({{"gameid", ""}});
    game->initOption();
    EXPECT_EQ(value()->gameId, 0);
    EXPECT_EQ(value()->url, "");
}

TEST_F(Options, AMissingFileStartsTheBattleWithEmptyValues) {
    game->initOption(); // no file in the folder
    EXPECT_EQ(game->curSceneId, 5);
    EXPECT_FALSE(value()->openAll);
    EXPECT_FALSE(value()->usePng);
    EXPECT_EQ(value()->gameId, 0);
    EXPECT_EQ(value()->edition, 0);
    // "none" is the one text that is not empty here: edition 0 is not the logo edition, so the
    // list gets the same value as for other editions.
    EXPECT_EQ(value()->logoList, "none");
}

TEST(EditionTable, CodesAreDistinctAndFitTheirField) {
    for (int i = 0; i < kEditionCount; ++i) {
        // Strictly less, because the field also has to hold the terminating zero.
        EXPECT_LT(std::strlen(editionCodes[i]), static_cast<size_t>(kEditionCodeSize));
        // An empty code would match a file whose curbanben is empty or missing, which has to count
        // as unknown.
        EXPECT_GT(std::strlen(editionCodes[i]), 0u);
        // Starting at i + 1 compares each pair once and no code with itself. Two equal codes would
        // leave the row for that text ambiguous.
        for (int j = i + 1; j < kEditionCount; ++j)
            EXPECT_STRNE(editionCodes[i], editionCodes[j]);
    }
}

} // namespace
