// The battle state's fields in the state dump, each under its name (the play area's corner as [x, y]).
#pragma once

#include <json/value.h>

#include <type_traits>

#include "battle/model/BattleState.h"
#include "core/JsonFields.h"

inline void writeBattleState(const BattleState& state, Json::Value& out) {
    JsonFieldWriter write{out};
    state.forEachField([&](const char* name, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, BattlePoint>)
            write(name, eng::Vec2(value.x, value.y));
        else
            write(name, value);
    });
}
