// What a tower kind does at a level, read from the model's rules (a level's attack, reach and volley, the
// prices), the shop's items and the tower's body (whose stand and attack cycles, seen at the battle's
// ticks, set how often it fires): the numbers the hold card and the tower menu show. Nothing here changes
// the battle or restates a rule.
#pragma once

#include <string>

struct TowerFacts {
    int kind = 0;
    int level = 1;
    int damage = 0;           // per hit, with the shop's extra damage
    int range = 0;            // reach in map points, from the tower's centre
    float secondsPerShot = 0; // one stand and one attack cycle of the body, each lasting the whole battle
                              // ticks until its end is seen; 0 when the body is missing
    int price = 0;            // to build (level 1) or to reach this level, with the shop's discount
    int targets = 1;          // enemies one attack strikes (the lightning tower's chain)
    std::string nameKey;      // "tower_name<kind>" in string.plist
    std::string specialKey;   // what is special, a key in string.plist
};

namespace towerinfo {

// The facts of `kind` (0..6) at `level` (1..3) with the shop's items 1 (damage) and 2 (discount); an
// unknown kind or level is taken as the nearest one, with a log line.
TowerFacts facts(int kind, int level, bool item1, bool item2);
// The same with the running game's shop items.
TowerFacts factsNow(int kind, int level);
// "1.2/s" for a cadence; "-" when it is not known.
std::string rateText(float secondsPerShot);

} // namespace towerinfo
