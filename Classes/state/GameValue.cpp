// GameValue: defaults, the edition table and the saved progress in the settings store.
#include "state/GameValue.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "state/SavedBattle.h"

namespace {
GameValue g_gameValue;
unsigned char g_firstUse = 1;

constexpr const char* kLimitKey = "cur_limit_guan_0";
constexpr const char* kMoneyKey = "Money";
constexpr const char* kTutorialKey = "haseShowJiaoXue";

// Beside the keys above, one a stage: the best stars it was won with.
std::string starsKey(int stage) {
    char key[32];
    std::snprintf(key, sizeof key, "stageStars%d", stage);
    return key;
}

std::string magicKey(int i) {
    char key[32];
    std::snprintf(key, sizeof key, "isOpenMagic%d", i);
    return key;
}
} // namespace

// The distribution editions (docs/game-shell.md lists what each one is for).
const char editionCodes[kEditionCount][kEditionCodeSize] = {
    "std", "cn_store", "full", "lite", "logo", "promo", "intl", "tv", "tablet", "test",
};

GameValue* GameValue::shareGameValue() {
    if (g_firstUse) {
        g_firstUse = 0;
        g_gameValue.initValue();
    }
    return &g_gameValue;
}

void GameValue::initValue() {
#define GAME_VALUE_RESET_FIELD(type, name, value) name = value;
#define GAME_VALUE_KEEP_FIELD(type, name)
    GAME_VALUE_FIELDS(GAME_VALUE_RESET_FIELD, GAME_VALUE_KEEP_FIELD)
#undef GAME_VALUE_RESET_FIELD
#undef GAME_VALUE_KEEP_FIELD
}

void GameValue::loadGame() {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    limitStage = store.getIntegerForKey(kLimitKey, 0);
    money = store.getIntegerForKey(kMoneyKey, 0);
    if (money < 0 || money > kMaxMoney) {
        const int stored = money;
        money = std::clamp(money, 0, kMaxMoney);
        eng::log("GameValue: the stored coins %d are out of range, %d kept", stored, money);
    }
    tutorialShown = store.getBoolForKey(kTutorialKey, false);
    for (int i = 0; i < 4; ++i)
        openMagic[i] = store.getBoolForKey(magicKey(i), false);
    for (size_t s = 0; s < stageStars.size(); ++s)
        stageStars[s] = std::clamp(store.getIntegerForKey(starsKey(static_cast<int>(s)), 0), 0, 3);
}

void GameValue::addMoney(int amount) {
    // In 64 bits: a hostile amount cannot overflow the sum either.
    money = static_cast<int>(std::clamp<long long>(static_cast<long long>(money) + amount, 0, kMaxMoney));
}

void GameValue::saveGame() {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    // One transaction: a save that fails half way must not leave coins of one save and items of another.
    bool saved = store.runTransaction([&] {
        store.setIntegerForKey(kLimitKey, limitStage);
        store.setIntegerForKey(kMoneyKey, money);
        store.setBoolForKey(kTutorialKey, tutorialShown);
        for (int i = 0; i < 4; ++i)
            store.setBoolForKey(magicKey(i), openMagic[i]);
        for (size_t s = 0; s < stageStars.size(); ++s)
            store.setIntegerForKey(starsKey(static_cast<int>(s)), stageStars[s]);
        // The battle in progress beside the coins it holds (or, once it has ended, deleted with them).
        SavedBattle::keepBeside();
    });
    if (!saved)
        eng::log("GameValue: saving the progress to %s failed",
                 eng::printable(store.getPath(), 4096).c_str());
    else
        eng::logDebug("GameValue: progress saved (stage limit %d, %d coins)", limitStage, money);
}
