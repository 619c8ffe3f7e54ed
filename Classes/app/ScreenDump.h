// The running screen's own state for the state dump: the carousel on the main menu, the selection in the
// shop, the stage buttons in the stage list.
#pragma once

#include <json/value.h>

namespace ScreenDump {
// {"curSel", "maxCount"} on the main menu, {"cur_sel_shop"} in the shop, {"stages": [enabled x 8]} in the
// stage list; an empty object elsewhere.
Json::Value screenState();
} // namespace ScreenDump
