// Easing formulas (t in [0, 1] -> progress, 0 at 0 and 1 at 1; back and elastic overshoot).
#include "scenefile/scene_easing.h"

#include "engine/action_ease.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace eng::scenefile {
namespace {

// Maps the linear progress of a keyframe segment to eased progress and turns the curve names of a
// scene file into kinds. applyEase sets up the ease-in curves as small lambdas and gets the out
// and in-out forms by mirroring them. Bounce and elastic go the other way: their out form is the
// base and the in form is its mirror. Nothing is kept between calls.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;

// The same curve as the bounce-out action, so timelines and actions move alike.
float bounceOut(float t) {
    return easeBounceOut(t);
}

float elasticOut(float t, float period) {
    // The ends are returned exactly, because at t = 1 the decay factor is still 2^-10, about
    // 0.001.
    if (t <= 0 || t >= 1)
        return t;
    // A shift of a quarter period makes the sine start at -1, so the curve begins at 0.
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

// Mirrors an ease-in curve into the out and in-out forms.
template <typename F> float outOf(F in, float t) {
    // With in(x) = x * x and t = 0.25 this gives 1 - 0.75 * 0.75 = 0.4375.
    return 1 - in(1 - t);
}
template <typename F> float inOutOf(F in, float t) {
    // Each half is the curve at double speed and half height. For x * x, t = 0.25 gives 0.125 and
    // t = 0.75 gives 0.875; the halves meet at 0.5.
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}

} // namespace

bool easeFromName(const std::string& name, EaseKind& out) {
    static const std::pair<const char*, EaseKind> kNames[] = {
        {"linear", EaseKind::Linear},
        {"instant", EaseKind::Instant},
        {"in", EaseKind::In},
        {"out", EaseKind::Out},
        {"inout", EaseKind::InOut},
        {"sineIn", EaseKind::SineIn},
        {"sineOut", EaseKind::SineOut},
        {"sineInOut", EaseKind::SineInOut},
        {"expoIn", EaseKind::ExpoIn},
        {"expoOut", EaseKind::ExpoOut},
        {"expoInOut", EaseKind::ExpoInOut},
        {"backIn", EaseKind::BackIn},
        {"backOut", EaseKind::BackOut},
        {"backInOut", EaseKind::BackInOut},
        {"bounceIn", EaseKind::BounceIn},
        {"bounceOut", EaseKind::BounceOut},
        {"bounceInOut", EaseKind::BounceInOut},
        {"elasticIn", EaseKind::ElasticIn},
        {"elasticOut", EaseKind::ElasticOut},
        {"elasticInOut", EaseKind::ElasticInOut},
    };
    // The match is exact and case-sensitive; `out` is left untouched when no name fits.
    for (const auto& [text, kind] : kNames) {
        if (name == text) {
            out = kind;
            return true;
        }
    }
    return false;
}

float applyEase(const Ease& ease, float t) {
    // These two tests fix the ends for all kinds, and the second is what lets Instant reach 1 at
    // all.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Zero or a negative rate means the default. Kinds other than the power and elastic ones
    // ignore the rate.
    const float r = ease.rate > 0 ? ease.rate : 2;
    auto power = [r](float x) { return std::pow(x, r); };
    auto sine = [](float x) { return 1 - std::cos(x * kPi / 2); };
    auto expo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * (x - 1)); };
    // Negative below x = 0.63 or so, which is the pull backwards: at 0.5 it gives about -0.088.
    auto back = [](float x) { return x * x * ((kBackOvershoot + 1) * x - kBackOvershoot); };
    auto bounceIn = [](float x) { return 1 - bounceOut(1 - x); };
    // The same field as the power above, but with its own default.
    const float period = ease.rate > 0 ? ease.rate : 0.3f;
    auto elasticIn = [period](float x) { return 1 - elasticOut(1 - x, period); };
    switch (ease.kind) {
    case EaseKind::Linear:
        return t;
    case EaseKind::Instant:
        return 0;
    case EaseKind::In:
        return power(t);
    case EaseKind::Out:
        return outOf(power, t);
    case EaseKind::InOut:
        return inOutOf(power, t);
    case EaseKind::SineIn:
        return sine(t);
    case EaseKind::SineOut:
        return outOf(sine, t);
    case EaseKind::SineInOut:
        return inOutOf(sine, t);
    case EaseKind::ExpoIn:
        return expo(t);
    case EaseKind::ExpoOut:
        return outOf(expo, t);
    case EaseKind::ExpoInOut:
        return inOutOf(expo, t);
    case EaseKind::BackIn:
        return back(t);
    case EaseKind::BackOut:
        return outOf(back, t);
    case EaseKind::BackInOut:
        return inOutOf(back, t);
    case EaseKind::BounceIn:
        return bounceIn(t);
    case EaseKind::BounceOut:
        return bounceOut(t);
    case EaseKind::BounceInOut:
        return inOutOf(bounceIn, t);
    case EaseKind::ElasticIn:
        return elasticIn(t);
    case EaseKind::ElasticOut:
        return elasticOut(t, period);
    case EaseKind::ElasticInOut:
        return inOutOf(elasticIn, t);
    }
    return t;
}

} // namespace eng::scenefile
