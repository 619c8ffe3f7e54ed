// The desktop host's scripted battle actions.
#include "battle/GameLayer.h"
#include "desktop_entries.h"
#include "engine/log.h"

// Finds the current battle afresh on each call and hands it a build command, whose acceptance
// becomes the C result.
extern "C" int td_script_build(int kind, int col, int row) {
    GameLayer* battle = GameLayer::current();
    if (!battle) {
        eng::log("script: build %d %d %d: no battle is running", kind, col, row);
        return 0;
    }
    return battle->apply(BattleCommand::build(kind, col, row)) ? 1 : 0;
}
