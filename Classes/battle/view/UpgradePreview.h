// What an upgrade gives, shown with the tower menu: the next level's range as a second, lighter ring
// around the tower and, over the upgrade button, what the upgrade adds (damage, range, and the lightning
// tower's extra target). At level 3 nothing. Its figures are also the state dump's "upgradePreview"
// section.
#pragma once

#include <json/value.h>

#include "battle/view/TowerInfo.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class BattlePlateHost;
struct BattleUnit;
namespace eng {
class Sprite;
}

class UpgradePreview : public eng::Node {
public:
    static void attach(BattlePlateHost* battle);
    static UpgradePreview* current();
    // The tower menu opened over `tower` / closed (either may be called with no preview attached).
    static void towerMenuOpened(const BattleUnit* tower);
    static void towerMenuClosed();

    UpgradePreview() = default; // public for createNode; use attach()
    ~UpgradePreview() override;

    Json::Value dumpState() const;
    // What the upgrade adds, over the upgrade button (null while hidden or at level 3).
    const eng::Node* gain() const { return gain_.get(); }

private:
    void show(const BattleUnit* tower);
    void hide();
    // Where the gain stands in the upgrade button's space: wholly on screen.
    eng::Vec2 gainPlace(const eng::Node* button) const;

    BattlePlateHost* battle_ = nullptr; // the parent: outlives the preview
    bool shown_ = false;
    TowerFacts now_, next_;
    eng::RefPtr<eng::Sprite> ring_;
    eng::RefPtr<eng::Node> gain_;
};
