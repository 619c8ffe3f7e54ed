// The button of the one level of undo for the last tower action. The undo itself is the world's
// (BattleUndo, battlemodel::undo: for 3 seconds of battle after a build, an upgrade or a sale, and only
// until that tower has fired, for a sale until the next wave starts, the action is taken back at full
// value); the button under the coins sends the undo command while the world says it may be taken back.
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

#include "battle/model/BattleUndo.h"

class BattlePlateHost;

class TowerUndo : public eng::Node {
public:
    static constexpr int kWindowTicks = BattleUndo::kWindowTicks;

    static void attach(BattlePlateHost* battle);
    static TowerUndo* current();
    // An undo action's name ("build", ...) and why a kept action went ("the tower has fired", ...), as
    // the log lines and the dump's "undo" section say them.
    static const char* actionName(UndoAction action);
    static const char* endName(UndoEnd end);

    TowerUndo() = default; // public for createNode; use attach()
    ~TowerUndo() override;

    // Takes the kept action back through the battle's one door; false (and a log line) when there is
    // none or its time is over.
    bool undo();
    bool available() const;
    void pressUndo(eng::Ref* sender);
    Json::Value dumpState() const;

private:
    bool setUp(BattlePlateHost* battle);
    void watch(float dt);
    // Whether a popup of the battle lies over the button, or is about to.
    bool stepsAside() const;

    BattlePlateHost* battle_ = nullptr; // the parent: outlives the undo
    eng::RefPtr<eng::Menu> menu_;
    eng::RefPtr<eng::MenuItemImage> button_;
};
