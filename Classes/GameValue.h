// The game's one shared state record: sound settings, the display choice, coins and progress, the shop's
// items, the stage and map set in play, the running battle's lives and the values of the options file.
// Screens and the battle read and write its fields directly.
#pragma once

#include <string>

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

    int curStage = 0;
    int limitStage = 0;
    float musicVolume = 0;
    bool soundOn = false;
    float effectVolume = 0;
    bool effectOn = false;
    bool leaveBattle = false;
    int resolutionKind = 0;
    int money = 0;
    bool moneyChanged = false;
    bool openMagic[4] = {false, false, false, false};
    int curMode = 0;
    std::string logoList;
    bool openAll = false;
    bool tutorialShown = false;
    bool usePng = false;
    int edition = 0;
    int gameId = 0;
    std::string titleImage;
    std::string url;
    int life = 0;
};

// Edition codes, indexed by GameValue::edition; each fits a 30-character field with its terminating zero.
constexpr int kEditionCount = 10;
constexpr int kEditionCodeSize = 30;
extern const char editionCodes[kEditionCount][kEditionCodeSize];
// The edition whose logo list is kept (every other edition skips the splash).
constexpr int kLogoEdition = 4;
