// The part of the state dump that lets a script find and tap any button: every visible menu item of the
// running scene with its handler name, tag, enabled state and rectangle in design points, and the running
// screen's own state (the carousel, the shop's selection, the stage buttons).
#pragma once

#include <json/value.h>

namespace ScreenDump {
// [{"handler", "tag", "enabled", "rect": [x, y, w, h]}, ...] in drawing order; origin bottom-left.
Json::Value buttons();
// {"curSel", "maxCount"} on the main menu, {"cur_sel_shop"} in the shop, {"stages": [enabled x 8]} in the
// stage list; an empty object elsewhere.
Json::Value screenState();
} // namespace ScreenDump
