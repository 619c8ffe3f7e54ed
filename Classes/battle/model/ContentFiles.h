// The names of a unit's body scene file and of a projectile's sprite frame, from the content tables: plain
// strings, so that the looks and the tests name the same files without the battle screen.
#pragma once

#include <string>

namespace rules {

// The body scene file of a unit kind at a level: "game/paota10" for an arrow tower at level 2.
std::string bodyFile(int kind, int level);
// The sprite frame of a projectile kind (0..5) fired by a tower of `level`.
std::string bulletFrame(int type, int level);

} // namespace rules
