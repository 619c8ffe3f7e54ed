// The desktop host's --dump-state: the game's state as JSON.
#include "core/StateDump.h"
#include "desktop_entries.h"

extern "C" int td_dump_state(const char* path) {
    return path && StateDump::writeFile(path) ? 1 : 0;
}
