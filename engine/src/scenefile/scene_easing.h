// Easing curves of keyframe segments: the shape of the move from one key to the next.
#pragma once

#include <string>

namespace eng::scenefile {

enum class EaseKind {
    Linear,
    Instant,
    In,
    Out,
    InOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut
};

struct Ease {
    EaseKind kind = EaseKind::Linear;
    // The power of In/Out/InOut (2 when 0), the period of the elastic ones (0.3 when 0).
    float rate = 0;
};

// False for an unknown name.
bool easeFromName(const std::string& name, EaseKind& out);
// Eased progress for t in [0, 1]; Instant stays 0 until the segment ends.
float applyEase(const Ease& ease, float t);

} // namespace eng::scenefile
