// The tower menu's look: its two buttons (sell and upgrade, the scene file's tags 0 and 1) grown in at the
// offsets the battle's layout chose, each carrying its value, the upgrade hidden at the top level, and
// the range circle around the tower. It shows what it is given; where the menu may stand the battle
// decides (it asks for the shown buttons' box and shifts the menu, sideways and up or down).
#pragma once

#include "engine/geometry.h"

namespace eng {
class Node;
}

struct TowerMenuLook {
    eng::Vec2 at;           // the tower's cell on the map
    float range = 0;        // the tower's reach in points: the circle's radius
    int values[2] = {0, 0}; // the sale's coins and the upgrade's price, shown on the buttons
    eng::Vec2 offsets[2];   // where the sell and upgrade buttons stand around the cell
    bool canUpgrade = true; // below the top level
};

class TowerMenuView {
public:
    // The scene file's menu layer (moved onto the map) and the range circle the setup made; either may
    // be missing.
    void attach(eng::Node* menu, eng::Node* circle);
    void show(const TowerMenuLook& look);
    void hide();
    // Where the shown buttons end once grown (scale 1), in screen points; false when none is shown.
    bool shownButtonsBox(eng::Rect& box) const;
    void shiftBy(eng::Vec2 d);

private:
    eng::Node* menu_ = nullptr;
    eng::Node* circle_ = nullptr;
};
