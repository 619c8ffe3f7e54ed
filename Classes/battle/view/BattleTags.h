// The tags of the battle's nodes: the setup puts them there, the battle (and the tests) find them again by
// these names. The scene file's own tags (the build icons by tower kind, the tower menu's two buttons, the
// pause panel's items) are named here too.
#pragma once

#include "battle/view/HudTags.h"

namespace battletag {

// Children of the tile map.
constexpr int kRangeCircle = 10; // the chosen tower's range
constexpr int kBulletBatch = 99; // every shot and area effect
constexpr int kUnitBatch = 100;  // every tower and enemy body
constexpr int kCursor = 105;     // the chosen cell's marker

// The HUD's counters are tagged by the view (battle/view/HudTags.h, included above).

// Children of the stage's picture.
constexpr int kPictureFoot = 1; // the picture's part under the map's bottom row, below the shown picture

// Children of the battle layer.
constexpr int kOutcome = 107;  // the victory or defeat banner
constexpr int kPauseDim = 108; // the shade over the field while paused

// Children of a unit's body.
constexpr int kTurret = 0;     // the part of a tower that turns to its target
constexpr int kSlowMarker = 1; // on an enemy while it is slowed

// The tutorial hint's text.
constexpr int kHintText = 0;

// The tower menu's buttons (the scene file's tags) and the value label each one carries.
constexpr int kSellButton = 0;
constexpr int kUpgradeButton = 1;
constexpr int kButtonValue = 1;

// The build strip's price labels: the icon's tower kind plus one of these.
constexpr int kAffordablePrice = 200;
constexpr int kTooDearPrice = 300;

// The pause panel's items are told apart by the input (battle/input/BattleInput.cpp).

} // namespace battletag
