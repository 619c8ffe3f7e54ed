// TowerInfo: the numbers a level gets are the model's (battlemodel::attackAt, reachAt, volleyAt, which its
// levelUp follows), so a card never tells another figure than the tower built.
#include "battle/view/TowerInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "battle/model/BattlePrices.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnits.h"
#include "battle/model/ContentFiles.h"
#include "battle/view/BattleScenes.h"
#include "engine/animation_manager.h"
#include "engine/host_platform.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "state/GameValue.h"

namespace {
// The battle's clock: a tick every 0.05 s, which is every third step of the game.
constexpr float kTickSeconds = 0.05f;

// How long the battle spends in one of the body's cycles: the animation moves on by one step of the game at
// a time (adding the step in float, as the animation manager counts, so 0.8 s of 1/60 s steps takes 49 of
// them), and the battle sees its end only at the next tick, so a cycle lasts a whole number of ticks.
float cycleAsFought(float duration) {
    if (duration <= 0)
        return 0;
    const float step = eng::host::config().fixedStep;
    const int stepsPerTick = std::max(1, static_cast<int>(std::lround(kTickSeconds / step)));
    float elapsed = 0;
    int steps = 0;
    while (elapsed < duration) {
        elapsed += step;
        ++steps;
    }
    const int ticks = (steps + stepsPerTick - 1) / stepsPerTick;
    return static_cast<float>(ticks) * kTickSeconds;
}

// The body's stand and attack cycles as the battle lives them, read once per kind and level.
float cycleSeconds(int kind, int level) {
    static std::map<std::pair<int, int>, float> known;
    const auto key = std::make_pair(kind, level);
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    float seconds = 0;
    eng::RefPtr<eng::Node> body(readBattleScene(rules::bodyFile(kind, level)));
    if (eng::AnimationManager* manager = body ? animationOf(body.get()) : nullptr)
        seconds = cycleAsFought(manager->getSequenceDuration("stand")) +
                  cycleAsFought(manager->getSequenceDuration("attack"));
    known.emplace(key, seconds);
    return seconds;
}

const char* specialOf(int kind) {
    switch (kind) {
    case 3:
        return "tower_chain";
    case 5:
        return "tower_frost";
    case 6:
        return "tower_all";
    default:
        return "tower_single";
    }
}
} // namespace

namespace towerinfo {

TowerFacts facts(int kind, int level, bool item1, bool item2) {
    if (kind < 0 || kind >= kTowerKinds || level < 1 || level > 3) {
        eng::log("TowerInfo: no tower kind %d at level %d", kind, level);
        kind = std::clamp(kind, 0, kTowerKinds - 1);
        level = std::clamp(level, 1, 3);
    }
    TowerFacts f;
    f.kind = kind;
    f.level = level;
    f.damage = -rules::bulletDamage(battlemodel::attackAt(kind, level), item1);
    f.range = battlemodel::reachAt(kind, level);
    f.secondsPerShot = cycleSeconds(kind, level);
    const int built = rules::buildPrice(kind, item2);
    f.price = level == 1 ? built : rules::upgradePrice(needMoney[kind], level - 1, item2);
    f.targets = battlemodel::volleyAt(kind, level);
    f.nameKey = "tower_name" + std::to_string(kind);
    f.specialKey = specialOf(kind);
    return f;
}

TowerFacts factsNow(int kind, int level) {
    const GameValue* value = GameValue::shareGameValue();
    return facts(kind, level, value->openMagic[1], value->openMagic[2]);
}

std::string rateText(float secondsPerShot) {
    if (secondsPerShot <= 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f/s", 1.0f / secondsPerShot);
    return text;
}

} // namespace towerinfo
