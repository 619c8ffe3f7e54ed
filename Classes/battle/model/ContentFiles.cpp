// The content's file names (see ContentFiles.h).
#include "battle/model/ContentFiles.h"

#include "battle/model/BattleTables.h"

namespace rules {

// Tower numbers run through all seven kinds before the next level: kind 2 at level 3 is 3 + 14 =
// 17. Enemies ignore the level.
std::string bodyFile(int kind, int level) {
    int prefix = 0, number = 0;
    if (kind < kTowerKinds) {
        number = kind + 1 + 7 * (level - 1);
    } else {
        prefix = 1 + (kind - kTowerKinds) / 4;
        number = (kind - kTowerKinds) % 4 + 1;
    }
    if (prefix > 3)
        prefix = 3;
    return unitFilePrefixes[prefix] + std::to_string(number);
}

std::string bulletFrame(int type, int level) {
    if (type < 0 || type > 5)
        return {};
    // These two names are used whole, with neither level nor extension added.
    if (type == 1 || type == 3)
        return bulletNames[type];
    return bulletNames[type] + std::to_string(level) + ".png";
}

} // namespace rules
