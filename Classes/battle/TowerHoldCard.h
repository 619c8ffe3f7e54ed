// Holding a build icon (0.3 s or more) shows the tower it builds before it is bought: the range circle it
// would have around the chosen cell and a card with its name, price, damage, range, firing rate and what
// is special about it. Lifting the finger on the icon builds as a tap does; sliding off the icon first
// builds nothing. The card's figures are also the state dump's "holdCard" section.
#pragma once

#include <json/value.h>

#include "battle/TowerInfo.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class GameLayer;
namespace eng {
class Sprite;
}

class TowerHoldCard : public eng::Node {
public:
    static constexpr float kHoldSeconds = 0.3f;

    // Adds the watcher to the battle (it shows nothing until an icon is held).
    static void attach(GameLayer* battle);
    static TowerHoldCard* current();

    TowerHoldCard() = default; // public for createNode; use attach()
    ~TowerHoldCard() override;

    Json::Value dumpState() const;

private:
    void watch(float dt);
    int heldKind() const; // the build icon pressed now, or -1
    void show(int kind);
    void hide();

    GameLayer* battle_ = nullptr; // the parent: outlives the card
    int pressedKind_ = -1;
    float pressedFor_ = 0;
    int shownKind_ = -1;
    int timesShown_ = 0;
    TowerFacts facts_;
    eng::RefPtr<eng::Node> card_;
    eng::RefPtr<eng::Sprite> circle_;
};
