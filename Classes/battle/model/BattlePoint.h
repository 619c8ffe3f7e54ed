// Places and sizes on the battlefield, in points of the map (the model's own, nothing of the 2D layer).
#pragma once

struct BattlePoint {
    float x = 0;
    float y = 0;
    bool operator==(const BattlePoint&) const = default;
};

struct BattleSize {
    float width = 0;
    float height = 0;
    bool operator==(const BattleSize&) const = default;
};
