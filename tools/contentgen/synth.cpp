// The synthesiser's oscillators and mixing.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace cg {

// Builds sound sample by sample: an oscillator or filtered noise is multiplied by its envelope and
// gain, then added to the track, so overlapping sounds sum. Nothing limits the sum while mixing;
// normalise() rescales whatever is there, so it belongs after the last sound. The noise state must
// be nonzero, since these shifts map zero to zero.
double Noise::next() {
    // xorshift32: fixed, fast and identical on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483647.5 - 1.0;
}

double envelopeAt(const Envelope& env, double t, double duration) {
    auto held = [&](double u) {
        if (u < env.attack) {
            return u / env.attack;
        }
        if (u < env.attack + env.decay) {
            return 1.0 - (1.0 - env.sustain) * (u - env.attack) / env.decay;
        }
        return env.sustain;
    };
    if (t < 0) {
        return 0;
    }
    if (t < duration) {
        return held(t);
    }
    double r = t - duration;
    // The release fades from the level reached at the note's end, not from sustain: attack 0.01
    // with duration 0.005 fades from 0.5, without a jump.
    return r < env.release ? held(duration) * (1.0 - r / env.release) : 0.0;
}

static double waveAt(Wave wave, double phase) {
    double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * M_PI * p);
    case Wave::Triangle:
        return 4 * std::fabs(p - 0.5) - 1;
    case Wave::Square:
        return p < 0.5 ? 0.6 : -0.6;
    case Wave::Saw:
        return (2 * p - 1) * 0.7;
    }
    return 0;
}

void Track::add(size_t index, double value) {
    // Samples past the track's end are dropped, so a tail that runs over is cut off.
    if (index < samples_.size()) {
        samples_[index] += static_cast<float>(value);
    }
}

void Track::tone(double start, double duration, double freq, double freqEnd, Wave wave, double gain,
                 Envelope env) {
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t count = static_cast<size_t>((duration + env.release) * kSampleRate);
    double phase = 0;
    // Both frequencies must be positive. The glide is even in pitch: from 110 to 32 Hz, halfway is
    // about 59 Hz, not 71.
    double ratio = std::log(freqEnd / freq);
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double f = freq * std::exp(ratio * std::min(1.0, t / duration));
        // Accumulating phase keeps the wave continuous while the frequency moves.
        phase += f / kSampleRate;
        add(first + i, gain * envelopeAt(env, t, duration) * waveAt(wave, phase));
    }
}

void Track::noise(double start, double duration, double gain, Envelope env, double cutoff, uint32_t seed,
                  bool highpass) {
    Noise n(seed);
    size_t first = static_cast<size_t>(start * kSampleRate);
    size_t count = static_cast<size_t>((duration + env.release) * kSampleRate);
    double a = 1.0 - std::exp(-2 * M_PI * cutoff / kSampleRate);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double raw = n.next();
        low += a * (raw - low);
        add(first + i, gain * envelopeAt(env, t, duration) * (highpass ? raw - low : low));
    }
}

void Track::normalise(double peak) {
    float loudest = 0;
    for (float s : samples_) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // A silent track is left alone, which also avoids dividing by zero.
    if (loudest <= 0) {
        return;
    }
    float scale = static_cast<float>(peak / loudest);
    for (float& s : samples_) {
        s *= scale;
    }
}

} // namespace cg
