// A tiny deterministic synthesiser: oscillators, filtered noise and ADSR envelopes mixed into a mono track.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cg {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

struct Envelope {
    double attack = 0.005; // seconds
    double decay = 0.05;   // seconds
    double sustain = 0.7;  // level 0..1
    double release = 0.05; // seconds, after the note's duration
};

// Reproducible noise: the same seed always gives the same samples.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double next(); // -1..1

private:
    uint32_t state_;
};

class Track {
public:
    explicit Track(double seconds) : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

    // A tone gliding exponentially from `freq` to `freqEnd` over `duration` (plus the release tail).
    void tone(double start, double duration, double freq, double freqEnd, Wave wave, double gain,
              Envelope env);
    // Noise through a one-pole low-pass (cutoff Hz); `highpass` subtracts the low-passed part instead.
    void noise(double start, double duration, double gain, Envelope env, double cutoff, uint32_t seed,
               bool highpass = false);
    // Scales so the loudest sample reaches `peak`.
    void normalise(double peak = 0.89);

    const std::vector<float>& samples() const { return samples_; }
    std::vector<float>& samples() { return samples_; }

private:
    void add(size_t index, double value);
    std::vector<float> samples_;
};

double envelopeAt(const Envelope& env, double t, double duration);

} // namespace cg
