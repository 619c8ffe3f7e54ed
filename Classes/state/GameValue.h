// The game's one shared state record: sound settings, the display choice, coins and progress, the shop's
// items, the stage and map set in play, the running battle's lives and the values of the options file.
// Screens and the battle read and write its fields directly.
#pragma once

#include <array>
#include <string>

// The four items of the upgrade shop, bought or not.
using MagicItems = std::array<bool, 4>;
// The stars each of the 24 stages was won with at best: 0 (not won yet) to 3.
using StageStars = std::array<int, 24>;

// Every field of the record, once: RESET(type, name, value) is a field that initValue sets to value;
// KEEP(type, name) one that initValue leaves alone (the edition, the options file's values and the
// battle's lives). Every field starts zero-initialised.
#define GAME_VALUE_FIELDS(RESET, KEEP)                                                                       \
    RESET(int, curStage, 0)                                                                                  \
    RESET(int, limitStage, 0)                                                                                \
    RESET(float, musicVolume, 0.5f)                                                                          \
    RESET(bool, soundOn, true)                                                                               \
    RESET(float, effectVolume, 0.5f)                                                                         \
    RESET(bool, effectOn, true)                                                                              \
    RESET(bool, leaveBattle, false)                                                                          \
    RESET(int, resolutionKind, 0)                                                                            \
    RESET(int, money, 0)                                                                                     \
    RESET(bool, moneyChanged, false)                                                                         \
    RESET(MagicItems, openMagic, {})                                                                         \
    RESET(int, curMode, 0)                                                                                   \
    RESET(StageStars, stageStars, {})                                                                        \
    KEEP(std::string, logoList)                                                                              \
    KEEP(bool, openAll)                                                                                      \
    RESET(bool, tutorialShown, false)                                                                        \
    KEEP(bool, usePng)                                                                                       \
    KEEP(int, edition)                                                                                       \
    KEEP(int, gameId)                                                                                        \
    KEEP(std::string, titleImage)                                                                            \
    KEEP(std::string, url)                                                                                   \
    KEEP(int, life)

class GameValue {
public:
    // The single instance; the first call sets the initial values.
    static GameValue* shareGameValue();

    // Initial values of every field but edition, life and the options-file fields.
    void initValue();
    // Saved progress from the settings store; absent keys give their defaults.
    void loadGame();
    // Writes the saved progress, all keys as one transaction.
    void saveGame();

    // The most coins a player can hold: far past what any number of battles earns, and far enough below
    // the largest int that no credit or sum on it overflows. Every credit stops here, and a stored amount
    // beyond it (or below zero) is brought inside when the progress is read.
    static constexpr int kMaxMoney = 99'999'999;
    // Adds a credit (a bounty, a sale, a gift) to the coins, stopping at kMaxMoney.
    void addMoney(int amount);

#define GAME_VALUE_DECLARE_FIELD(type, name, ...) type name{};
    GAME_VALUE_FIELDS(GAME_VALUE_DECLARE_FIELD, GAME_VALUE_DECLARE_FIELD)
#undef GAME_VALUE_DECLARE_FIELD

    // Calls visit(name, field) for every field in declaration order (the state dump walks it).
    template <class Visitor> void forEachField(Visitor&& visit) {
#define GAME_VALUE_VISIT_FIELD(type, name, ...) visit(#name, name);
        GAME_VALUE_FIELDS(GAME_VALUE_VISIT_FIELD, GAME_VALUE_VISIT_FIELD)
#undef GAME_VALUE_VISIT_FIELD
    }
    template <class Visitor> void forEachField(Visitor&& visit) const {
#define GAME_VALUE_VISIT_FIELD(type, name, ...) visit(#name, name);
        GAME_VALUE_FIELDS(GAME_VALUE_VISIT_FIELD, GAME_VALUE_VISIT_FIELD)
#undef GAME_VALUE_VISIT_FIELD
    }
};

// Edition codes, indexed by GameValue::edition; each fits a 30-character field with its terminating zero.
constexpr int kEditionCount = 10;
constexpr int kEditionCodeSize = 30;
extern const char editionCodes[kEditionCount][kEditionCodeSize];
// The edition whose logo list is kept (every other edition skips the splash).
constexpr int kLogoEdition = 4;
