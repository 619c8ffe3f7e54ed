// Room for one more control on a screen whose controls already stand: the first of its places, at the
// largest of its sizes, that lies inside the visible rectangle and keeps a gap to every box already taken.
// On a wide phone the band a screen shows is low, so a control that fits under the others at 4:3 may
// have to move beside them, or shrink a little, instead of lying over them.
#pragma once

#include <functional>
#include <vector>

#include "engine/geometry.h"

namespace clearplace {

struct Place {
    eng::Vec2 centre;
    float scale = 1;
    bool clear = false; // false: no place was clear, so the first at the smallest scale is given
};

// A place for the control: its centre, given the control's size at the scale being tried.
using Candidate = std::function<eng::Vec2(eng::Size scaled)>;

// Tries each scale in the order given (largest first), and at each scale every candidate in turn.
Place find(const eng::Rect& visible, eng::Size size, const std::vector<Candidate>& candidates,
           const std::vector<eng::Rect>& taken, const std::vector<float>& scales, float gap);

// Whether two boxes come closer than `gap` (touching edges count as closer than any positive gap).
bool tooClose(const eng::Rect& a, const eng::Rect& b, float gap);

} // namespace clearplace
