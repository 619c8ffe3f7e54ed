// Holding a build icon (0.3 s or more) shows the tower it builds before it is bought: the range circle it
// would have around the chosen cell and a card with its name, price, damage, range, firing rate and what
// is special about it. Lifting the finger on the icon builds as a tap does; sliding off the icon first
// builds nothing. A too-dear icon (disabled) shows its card too, the price in red; lifting after its card
// was shown leaves the strip open, and a short tap on it closes the strip as before. On the desktop the
// mouse resting on an icon with no button down shows the card as well. The 0.3 s are real time: frames of
// the game, not its steps, so a hold lasts as long at x3 as at x1. The card's figures are also the state
// dump's "holdCard" section.
#pragma once

#include <json/value.h>

#include "battle/view/TowerInfo.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/touch.h"

class BattlePlateHost;
namespace eng {
class Sprite;
}

class TowerHoldCard : public eng::Node, public eng::TouchDelegate {
public:
    static constexpr float kHoldSeconds = 0.3f;

    // Adds the watcher to the battle (it shows nothing until an icon is held).
    static void attach(BattlePlateHost* battle);
    static TowerHoldCard* current();

    TowerHoldCard() = default; // public for createNode; use attach()
    ~TowerHoldCard() override;

    Json::Value dumpState() const;
    // The card on show (null while none is).
    const eng::Node* cardNode() const { return card_.get(); }

    void onEnter() override;
    void onExit() override;
    // A touch that begins on a disabled icon is this card's; the battle hears it as before unless the
    // card was shown for it.
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

private:
    void watch(float dt);
    bool stripOpen() const;
    int iconAt(eng::Vec2 screenPoint, bool disabledOnly) const; // the build icon there, or -1
    int lookedKind() const;                                     // the icon pressed or hovered now, or -1
    void show(int kind);
    void hide();

    BattlePlateHost* battle_ = nullptr; // the parent: outlives the card
    int pressedKind_ = -1;
    uint64_t pressedAtFrame_ = 0;
    int heldDisabled_ = -1;        // the disabled icon under a touch that began on it
    bool lookedThisTouch_ = false; // its card was shown during that touch
    int shownKind_ = -1;
    bool shownAffordable_ = true;
    int timesShown_ = 0;
    TowerFacts facts_;
    eng::RefPtr<eng::Node> card_;
    eng::RefPtr<eng::Sprite> circle_;
};
