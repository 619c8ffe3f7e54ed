// Prices and coins in whole numbers; a discount in single precision, truncated, as every price reader
// does it.
#include "battle/model/BattlePrices.h"

#include <algorithm>

#include "battle/model/BattleTables.h"

namespace rules {

int startingMoney(int savedMoney, bool item0) {
    if (savedMoney > 299)
        return savedMoney;
    return item0 ? 1300 : 300;
}

int startingLives(bool item3) {
    return item3 ? 40 : 20;
}

namespace {
int discounted(int amount, bool item2) {
    // Single precision, truncated towards zero, as every price reader does it.
    return item2 ? static_cast<int>(static_cast<float>(amount) * 0.8f) : amount;
}
} // namespace

int buildPrice(int kind, bool item2) {
    if (kind < 0 || kind >= kTowerKinds)
        return 0;
    return discounted(need_Money[kind], item2);
}

int upgradePrice(int price, int level, bool item2) {
    return discounted(price * level, item2);
}

int sellValue(int price, int level) {
    return price / 3 * level;
}

int bulletDamage(int attack, bool item1) {
    return -attack - (item1 ? kBonusDamage : 0);
}

int victoryStars(int livesLeft, int livesAtStart) {
    if (livesLeft >= livesAtStart)
        return 3;
    if (2 * livesLeft >= livesAtStart)
        return 2;
    return 1;
}

int credit(int money, int amount) {
    // In 64 bits: a hostile amount cannot overflow the sum either.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(money) + amount, 0, kMaxMoney));
}

} // namespace rules
