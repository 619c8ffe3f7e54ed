// The battle's prices, coins and lives as rules of numbers: what a stage starts with, what a tower costs,
// is upgraded for and sells for, a shot's damage and an enemy's bounty, a victory's stars.
#pragma once

namespace rules {

constexpr int kBounty = 30;     // money for every enemy that leaves the battle
constexpr int kBonusDamage = 5; // extra damage of every tower bullet with shop item 1
// The most coins a player can hold: every credit stops here.
constexpr int kMaxMoney = 99'999'999;

int startingMoney(int savedMoney, bool item0);
int startingLives(bool item3);
// The stars of a victory: three with no life lost, two with at least half the lives kept, else one.
int victoryStars(int livesLeft, int livesAtStart);
// Build price of a tower kind, x 0.8 in single precision (truncated) with shop item 2.
int buildPrice(int kind, bool item2);
int upgradePrice(int price, int level, bool item2);
int sellValue(int price, int level);
// The damage (negative) of a tower's bullet.
int bulletDamage(int attack, bool item1);
// Coins after a credit (or a debit) of `amount`, kept within 0..kMaxMoney.
int credit(int money, int amount);

} // namespace rules
