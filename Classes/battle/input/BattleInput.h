// The battle's input: touches on the battlefield, the HUD's buttons, the build strip, the tower menu, the
// pause panel and the keys, turned into BattleCommands for the battle screen (and into the popups and pans
// that are the input's own business). A drag pans the map; a tap chooses the cell under the finger and
// opens the build strip over an empty buildable cell or the tower menu over a tower; any tap while one is
// open closes it.
//
// The modes it keeps (a finger that panned, a popup open, the tower chosen, the tutorial's step) are
// fields of the battle's state record, where the state dump shows them.
#pragma once

#include <optional>

#include "battle/input/BattleInputTarget.h"
#include "battle/model/BattleState.h"

namespace eng {
class Ref;
}

class BattleInput {
public:
    BattleInput(BattleInputTarget& screen, BattleState& state) : screen_(screen), state_(state) {}

    // ---- the battlefield's touches (screen points) ----
    bool touchBegan(eng::Vec2 at); // false: the touch is not the battlefield's (it started on the HUD)
    void touchMoved(eng::Vec2 delta);
    void touchEnded(eng::Vec2 start, eng::Vec2 end);

    // ---- the buttons (each given the pressed item, whose tag tells which) ----
    void pressBuildIcon(eng::Ref* icon); // the build strip: a tower of the icon's kind on the chosen cell
    void pressSell();                    // the tower menu's red button
    void pressUpgrade();                 // the tower menu's green button
    void pressShop();
    void pressPause(); // the pause button and the back key
    void pressPanelItem(eng::Ref* item);
    void pressSpeed(int speedNow, int maxSpeed); // the speed button: the next speed, round to x1
    void speedAsked(int speed);                  // the number keys and the script's `speed`

    // A touch that moved more than 10 whole points from where it started is a drag, not a tap.
    static bool isDrag(eng::Vec2 start, eng::Vec2 end);

    // The cell the build strip was opened over (tile column, row from the top), if any.
    std::optional<MapCell> chosenTile() const { return chosen_; }

private:
    bool fieldFrozen() const { return state_.inSys || state_.isInGameEnd; }
    void tap(eng::Vec2 at);

    BattleInputTarget& screen_;
    BattleState& state_;
    std::optional<MapCell> chosen_;
};
