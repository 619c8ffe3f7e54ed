// Language numbers from codes, locale variables and the command-line override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/language.h"

namespace {

// The language is the part before the first separator, in either case: "zh-Hant-TW" and "ZH" both
// give 1. That part has to match a listed code as a whole, so "zho" and "frr" are not taken for zh
// and fr. Whatever isn't listed, the empty string included, falls back to 0.
TEST(Language, FromCode) {
    const struct {
        const char* code;
        int language;
    } cases[] = {
        {"en", 0},
        {"en_US.UTF-8", 0},
        {"zh", 1},
        {"zh_CN.UTF-8", 1},
        {"zh-Hant-TW", 1},
        {"ZH", 1},
        {"fr", 2},
        {"fr_CA", 2},
        {"it_IT@euro", 3},
        {"de", 4},
        {"de_AT.ISO-8859-1", 4},
        {"es_419", 5},
        {"ru_RU.KOI8-R", 6},
        {"ko_KR", 7},
        {"ja", 8},
        {"ja_JP.eucJP", 8},
        {"hu_HU", 9},
        {"pt-BR", 10},
        {"pt_PT", 10},
        {"ar_EG.UTF-8", 11},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"nl_NL", 0},
        {"sv", 0},
        {"z", 0},
        {"zho", 0},
        {"frr", 0},
        {"-fr", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::languageFromCode(c.code), c.language) << '"' << c.code << '"';
}

// Sets the locale variables for one test and puts the previous values back afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    // Ordered from strongest to weakest. saved_ uses the same indexes, so a name added here needs
    // a slot there and a higher loop bound.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            // Copied, since the text getenv returns may not outlive a later setenv. An unset
            // variable is kept apart from an empty one so that each is restored as it was.
            saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i)
            set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        // The override outlives a test as well, and would decide the language in the ones that
        // follow.
        eng::setLanguageOverride("");
    }
    // A null value removes the variable, which is how the table below expresses "not set".
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> saved_[3];
};

// The first variable that is set and not empty decides, even when it names no language: LC_ALL as
// "C" gives 0 and does not fall through to the French LANG.
TEST_F(LocaleEnvironment, PrecedenceOfLocaleVariables) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0},
        {nullptr, nullptr, "zh_CN.UTF-8", 1},
        {nullptr, "pt_BR", "zh_CN.UTF-8", 10},
        {"ja_JP.UTF-8", "pt_BR", "zh_CN.UTF-8", 8},
        {"", "", "ko_KR", 7}, // empty variables are skipped, as POSIX says
        {"C", nullptr, "fr_FR", 0},
        {"POSIX", nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        EXPECT_EQ(eng::deviceLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST_F(LocaleEnvironment, OverrideWinsUntilCleared) {
    set("LC_ALL", "de_DE.UTF-8");
    eng::setLanguageOverride("pt-BR");
    EXPECT_EQ(eng::deviceLanguage(), eng::kLanguagePortuguese);
    eng::setLanguageOverride("xx"); // an unlisted code still overrides: English
    EXPECT_EQ(eng::deviceLanguage(), eng::kLanguageEnglish);
    // An empty override means none, so the German locale set at the start counts again.
    eng::setLanguageOverride("");
    EXPECT_EQ(eng::deviceLanguage(), eng::kLanguageGerman);
}

} // namespace
