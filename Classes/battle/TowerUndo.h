// One level of undo for the last tower action. For 3 seconds of battle after a build, an upgrade or a
// sale, and only until that tower has fired (for a sale: until the next wave starts), a button under the
// coins takes the action back at full value: the coins exactly as before, the tower exactly as before
// (its unit, number, place in the unit order, level and figures). A new action replaces the one kept.
// The button steps aside (hidden, so it takes no touch) while a popup would lie over it: all the while
// the build strip is open (it slides in and out across the top bar) and until it has slid past, and
// while a tower menu's buttons stand near it; it shows again as the popup goes, while its time lasts.
// Its state is the state dump's "undo" section.
#pragma once

#include <json/value.h>

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

#include "battle/model/BattleUnit.h"

class GameLayer;

class TowerUndo : public eng::Node {
public:
    static constexpr int kWindowTicks = 60; // 3 s of battle

    enum class Action { None, Build, Upgrade, Sale };

    static void attach(GameLayer* battle);
    static TowerUndo* current();
    // The battle's tower actions, as they are done (no undo attached: nothing): the tower built, the
    // tower as it was before its upgrade, the tower as it was at `index` of the units before its sale.
    static void built(const BattleUnit& tower, int paid);
    static void upgraded(const BattleUnit& before, int paid);
    static void sold(const BattleUnit& tower, size_t index, int received);

    TowerUndo() = default; // public for createNode; use attach()
    ~TowerUndo() override;

    // Takes the kept action back; false (and a log line) when there is none or its time is over.
    bool undo();
    bool available() const;
    void pressUndo(eng::Ref* sender);
    Json::Value dumpState() const;

private:
    struct Figures {
        int level = 0, attack = 0, range = 0, price = 0;
    };
    bool setUp(GameLayer* battle);
    void keep(Action action, int towerId, int coins);
    void watch(float dt);
    // Whether a popup of the battle lies over the button, or is about to.
    bool stepsAside() const;
    void forget(const char* why);

    GameLayer* battle_ = nullptr; // the parent: outlives the undo
    eng::RefPtr<eng::Menu> menu_;
    eng::RefPtr<eng::MenuItemImage> button_;
    Action action_ = Action::None;
    int towerId_ = -1; // the tower acted on (-1 none)
    BattleUnit sold_;  // a sold tower's record as it was
    size_t index_ = 0; // its place in the unit order
    int coins_ = 0;    // paid (build, upgrade) or received (sale)
    long tickDone_ = 0;
    int startIdBefore_ = 0, waveAtSale_ = 0;
    bool waveSpawningAtSale_ = false, attacking_ = false;
    Figures before_;
    int undone_ = 0;
    const char* lastRefusal_ = "";
};
