// What the player-information plates (the next wave's preview, the wave plan, the upgrade preview, the
// hold card, the undo button) see of the battle screen they stand on: the world to read, the nodes they
// stand beside, and the doors for what the player asks through them. The battle screen implements it, so
// the plates never include the screen and decide no rule: a tap on a plate is a command the screen applies.
#pragma once

struct BattleCommand;
struct BattleState;
struct BattleWorld;
namespace eng {
class Menu;
class MenuItemImage;
class Node;
class TouchDelegate;
} // namespace eng

class BattlePlateHost {
public:
    // The battle's record, and the part of it most plates read.
    virtual const BattleWorld& world() const = 0;
    virtual const BattleState& state() const = 0;
    // The battle's one door for the player's commands (the undo among them); false when refused.
    virtual bool apply(const BattleCommand& command) = 0;
    // Calls the next wave early; the coins paid, or -1 when the battle is not waiting for one.
    virtual int callWaveEarly() = 0;
    // Refreshes the HUD counter of that tag, pulsing it if asked.
    virtual void refreshCounter(bool pulse, int tag) = 0;

    // The battle layer itself (plates that stand over everything are its children) and the touches it
    // follows (a plate that takes a touch first hands it on).
    virtual eng::Node* screenNode() = 0;
    virtual eng::TouchDelegate* screenTouches() = 0;
    // The scene file's and the setup's nodes the plates stand beside; any may be null when the scene
    // file lacks it.
    virtual eng::Node* tileMap() const = 0;              // the map: range circles, the chosen cell's marker
    virtual eng::Node* pausePanel() const = 0;           // the panel the pause drops in
    virtual eng::Node* towerMenu() const = 0;            // the tower menu's layer (sell, upgrade)
    virtual eng::Node* buildStrip() const = 0;           // the build strip's picture
    virtual eng::Menu* buildIcons() const = 0;           // the build strip's icons, tagged by tower kind
    virtual eng::Node* coinIcon() const = 0;             // the HUD's coin icon
    virtual eng::MenuItemImage* speedButton() const = 0; // the HUD's speed button, in its button menu

protected:
    ~BattlePlateHost() = default;
};
