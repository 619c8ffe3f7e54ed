// What the battle's input needs of the battle screen it drives: the commands' door, where a finger is on
// the map, and the popups it opens and closes. The screen (GameLayer) implements it; the input never
// reaches for the screen's nodes itself, so it can be driven and tested on its own.
#pragma once

#include <optional>

#include "battle/model/BattleCommand.h"
#include "battle/model/BattleTables.h"
#include "engine/geometry.h"

// The cell under a finger: its centre on the map, that centre on the screen, and its tile (the column,
// and the row from the top as the tile map counts).
struct TouchedCell {
    eng::Vec2 onMap;
    eng::Vec2 onScreen;
    MapCell tile;
};

class BattleInputTarget {
public:
    virtual ~BattleInputTarget() = default;

    // Applies the command; false (with a log line) when the battle refuses it.
    virtual bool apply(const BattleCommand& command) = 0;
    // Whether a screen point lies on the HUD's bars, which keep the touches that start on them.
    virtual bool touchOnHud(eng::Vec2 screenPoint) const = 0;
    // Moves the map by `delta` (screen points), kept within its limits.
    virtual void panMap(eng::Vec2 delta) = 0;
    // The cell under a screen point; none before the map is there.
    virtual std::optional<TouchedCell> cellAt(eng::Vec2 screenPoint) const = 0;
    // Whether nothing may be built on the tile (column, row from the top); outside the map too.
    virtual bool isBlockedTile(int col, int rowFromTop) const = 0;
    // The id of the tower standing at a cell's centre on the map, or -1.
    virtual int towerAt(eng::Vec2 onMap) const = 0;

    virtual void openBuildStrip(const TouchedCell& cell) = 0;
    virtual void openTowerMenu(int towerId, eng::Vec2 onMap) = 0;
    // The build strip and the tower menu, whichever is open, closed.
    virtual void closePopups() = 0;
    // After an upgrade or a sale: the tower menu goes.
    virtual void towerMenuDone() = 0;
    virtual void hideHint() = 0;
    // Covers the battle with another screen (the shop, the sound settings, the help).
    virtual void pushScreen(int sceneId) = 0;
};
