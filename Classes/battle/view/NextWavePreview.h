// The HUD's preview of the next wave, under the HUD's buttons: the family's picture, how many come and
// their life, the coins a call pays now and a bar that empties until the wave starts. It shows while the
// battle waits for a wave; a tap on it calls the wave early. At the start the first wave comes at once, so
// the preview shows it while it comes in (until its last enemy is out), with nothing to call: the item
// is disabled then, and a tap there goes to the battlefield as before. Its figures are also the state dump's
// "nextWave" section.
#pragma once

#include <json/value.h>

#include "battle/model/BattleSnapshotRecord.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class BattlePlateHost;
class BannerText;
namespace eng {
class Label;
class Sprite;
} // namespace eng

class NextWavePreview : public eng::Node {
public:
    // Adds the preview to the battle's HUD (nothing when the HUD has no button menu).
    static void attach(BattlePlateHost* battle);
    static NextWavePreview* current();

    NextWavePreview() = default; // public for createNode; use attach()
    ~NextWavePreview() override;

    void pressCall(eng::Ref* sender); // the preview's tap: the early call
    Json::Value dumpState() const;
    // The calls' counters, for the battle's snapshot and back from it at a resume.
    SavedWaveCall saveCalls() const { return {calls_, lastBonus_}; }
    void restoreCalls(const SavedWaveCall& saved);

private:
    bool setUp(BattlePlateHost* battle);
    void refresh(float dt);
    void showWave(int wave);
    void showPaid(int bonus);

    BattlePlateHost* battle_ = nullptr; // the parent: outlives the preview
    eng::RefPtr<eng::MenuItemImage> item_;
    eng::RefPtr<eng::Node> count_, life_;
    eng::RefPtr<eng::Label> bonus_;
    eng::RefPtr<eng::Sprite> bar_, coin_; // the call's row: hidden while the first wave comes in
    eng::RefPtr<eng::Sprite> picture_;
    int shownWave_ = -1, shownBonus_ = -1;
    int calls_ = 0, lastBonus_ = 0;
};
