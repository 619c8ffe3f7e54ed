// The promotion settings document read into key/text pairs: document order (not JsonCpp's sorted order),
// each JSON type's text, what is refused, and the day key of the daily reward.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/log.h"
#include "promo/MoreGame.h"
#include "promo/PromoSettings.h"

namespace {

using promo::Setting;

// Feeds JSON bodies to promo::readGameSettings together with a game id and compares the settings
// that come back, in order, with the expected key/text pairs. pairs() turns each Setting into a
// std::pair, so that a whole list can be compared and printed by gtest. Cases that check the log
// call eng::clearLogLines() before the read, so a line from an earlier read cannot satisfy them.
// The day key tests at the end need no document: localNoon builds the times that go to
// MoreGame::getTimeString.
std::vector<std::pair<std::string, std::string>> pairs(const std::vector<Setting>& settings) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Setting& s : settings)
        out.push_back({s.key, s.value});
    return out;
}

TEST(PromoSettings, MembersComeInDocumentOrderWithTheirTexts) {
    // Not alphabetical on purpose, and with other games and nesting around this game's member.
    const std::string body = R"({
        "gameid7": {"zz": 1},
        "gameid1": {"zeta": 5, "ol_showMore": false, "alpha": "text", "mid": true, "neg": -12,
                    "big": 4000000000, "nested": {"a": 1}, "after": "x"},
        "gameid10": {"aa": 2}
    })";
    eng::clearLogLines();
    // 4000000000 is above 2147483647, so a text made through a signed 32-bit integer would not
    // match.
    EXPECT_EQ(pairs(promo::readGameSettings(body, 1)),
              (std::vector<std::pair<std::string, std::string>>{{"zeta", "5"},
                                                                {"ol_showMore", "false"},
                                                                {"alpha", "text"},
                                                                {"mid", "true"},
                                                                {"neg", "-12"},
                                                                {"big", "4000000000"},
                                                                {"after", "x"}}));
    // The object member stored nothing, and said so; nothing of the other games leaked in.
    EXPECT_TRUE(eng::logContains("flag error"));
    // "gameid1" is a prefix of "gameid10", so this fails if a member is picked by anything less
    // than its whole name.
    EXPECT_EQ(pairs(promo::readGameSettings(body, 10)),
              (std::vector<std::pair<std::string, std::string>>{{"aa", "2"}}));
}

TEST(PromoSettings, OtherTypesAreSkippedNotFilledWithThePreviousText) {
    // 5.0 has a whole value but is written as a real number, so it is skipped, while a plain 5 is
    // stored.
    for (const char* value : {"null", "1.5", "5.0", "[1, 2]", "{}"}) {
        // The odd member sits between two good ones: "after" shows that the reading goes on past
        // it, and the missing "odd" shows that "kept" was not used a second time.
        const std::string body =
            std::string(R"({"gameid1": {"before": "kept", "odd": )") + value + R"(, "after": 3}})";
        eng::clearLogLines();
        EXPECT_EQ(pairs(promo::readGameSettings(body, 1)),
                  (std::vector<std::pair<std::string, std::string>>{{"before", "kept"}, {"after", "3"}}))
            << value;
        EXPECT_TRUE(eng::logContains("flag error")) << value;
    }
}

TEST(PromoSettings, LongStringsAreStoredWhole) {
    const std::string longText(5000, 'q');
    auto settings = promo::readGameSettings(R"({"gameid1": {"long": ")" + longText + R"("}})", 1);
    // Stops the test here when the list is empty, because settings[0] below would then be out of
    // range.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].value, longText);
}

TEST(PromoSettings, BrokenOrForeignDocumentsStoreNothing) {
    struct Case {
        const char* name;
        std::string body;
        const char* logLine; // expected, or null
    };
    // Two of the broken bodies hold a complete "a": 1 before the point where they fail, so their
    // empty result shows that no part of a failed document is kept. In the array case the right
    // member exists one level down and must not be searched for.
    const Case cases[] = {
        {"not JSON", "<html>502 Bad Gateway</html>", "Read GridData Error~!!!!!!!!!"},
        {"cut short", R"({"gameid1": {"a": 1)", "Read GridData Error~!!!!!!!!!"},
        {"empty body", "", "Read GridData Error~!!!!!!!!!"},
        {"no member for this game", R"({"gameid2": {"a": 1}})", nullptr},
        {"the member is not an object", R"({"gameid1": "ol_showMore"})", "is not an object"},
        {"the root is an array", R"([{"gameid1": {"a": 1}}])", nullptr},
        {"nested past the reader's limit", std::string(5000, '['), "Read GridData Error~!!!!!!!!!"},
        {"this game's member nested past the limit",
         R"({"gameid1": {"a": 1, "deep": )" + std::string(2000, '[') + "}}", "Read GridData Error~!!!!!!!!!"},
    };
    for (const Case& c : cases) {
        eng::clearLogLines();
        EXPECT_TRUE(promo::readGameSettings(c.body, 1).empty()) << c.name;
        // A null logLine means only that the log is not checked; it does not demand silence.
        if (c.logLine) {
            EXPECT_TRUE(eng::logContains(c.logLine)) << c.name;
        }
    }
}

TEST(PromoSettings, TheGamesOwnSavedKeysCannotBeSetFromTheServer) {
    // "ok" comes last, after three refused keys, so a refusal must drop its own member and not end
    // the reading.
    const std::string body =
        R"({"gameid1": {"Money": 999999, "cur_limit_guan_0": 23, "lasttime": "20991231", "ok": "yes"}})";
    EXPECT_EQ(pairs(promo::readGameSettings(body, 1)),
              (std::vector<std::pair<std::string, std::string>>{{"ok", "yes"}}));
}

// Names are matched exactly: a different case ("money"), a trailing space ("Money ") or one more
// character ("lasttime2") makes an ordinary setting. A new key of the saved progress has to be
// added to this list as well as to the reserved ones.
TEST(PromoSettings, EveryKeyOfTheSavedProgressAndTheBookkeepingIsRefused) {
    // Each alone, so one left off the list shows as that key stored.
    for (const char* key : {"cur_limit_guan_0", "Money", "haseShowJiaoXue", "isOpenMagic0", "isOpenMagic1",
                            "isOpenMagic2", "isOpenMagic3", "lasttime", kPackageVersionKey}) {
        eng::clearLogLines();
        const std::string body = std::string(R"({"gameid1": {")") + key + R"(": "1"}})";
        EXPECT_TRUE(promo::readGameSettings(body, 1).empty()) << key;
        // The quotes are part of the expected text, so a message about a longer key with the same
        // beginning does not count.
        EXPECT_TRUE(eng::logContains(std::string("may not set \"") + key + "\"")) << key;
        EXPECT_TRUE(promo::isReservedSettingKey(key)) << key;
    }
    // Near names are settings like any other.
    for (const char* key : {"money", "isOpenMagic4", "Money ", "lasttime2"})
        EXPECT_FALSE(promo::isReservedSettingKey(key)) << key;
}

std::time_t localNoon(int year, int month, int day) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: 12 January 2014 becomes tm_year 114,
    // tm_mon 0, tm_mday 12.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value lets mktime find out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(DayKey, YearMonthAndDayWithoutLeadingZeros) {
    // The parts are joined as they are: 2014, 1, 12 and 2014, 11, 2 both give "2014112". This form
    // is also what is saved under "lasttime", so a padded "20140112" would no longer equal a day
    // saved before the change.
    EXPECT_EQ(MoreGame::getTimeString(localNoon(2014, 1, 12)), "2014112");
    EXPECT_EQ(MoreGame::getTimeString(localNoon(2014, 11, 2)), "2014112");
    EXPECT_EQ(MoreGame::getTimeString(localNoon(2014, 1, 12)),
              MoreGame::getTimeString(localNoon(2014, 11, 2)));
    EXPECT_EQ(MoreGame::getTimeString(localNoon(2026, 12, 31)), "20261231");
    // The daily reward depends on neighbouring days having different keys.
    EXPECT_NE(MoreGame::getTimeString(localNoon(2026, 3, 4)), MoreGame::getTimeString(localNoon(2026, 3, 5)));
}

} // namespace
