// The background loop: 4 bars of 4/4 at 120 bpm (8 s), C - G - Am - F, with bass, arpeggio, a simple tune
// and light drums. Every note ends inside the loop so it repeats without a click.
#include "mp3.h"
#include "output.h"
#include "synth.h"

#include <cmath>

namespace cg {

static double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

CONTENT_RECIPE(music_background) {
    constexpr double beat = 0.5;
    constexpr int bars = 4;
    Track t(bars * 4 * beat);
    const int roots[bars] = {48, 43, 45, 41}; // C3 G2 A2 F2
    const int chords[bars][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    // The tune, one entry per eighth note; 0 is a rest.
    const int tune[bars * 8] = {72, 0,  76, 79, 76, 0,  74, 72, //
                                71, 0,  74, 79, 74, 0,  72, 71, //
                                72, 0,  76, 81, 79, 76, 74, 72, //
                                69, 72, 77, 76, 74, 0,  72, 0};
    Envelope pluck{0.005, 0.12, 0.35, 0.08};
    Envelope soft{0.01, 0.1, 0.6, 0.06};
    for (int bar = 0; bar < bars; ++bar) {
        double b0 = bar * 4 * beat;
        for (int q = 0; q < 4; ++q) {
            double at = b0 + q * beat;
            double f = midiHz(roots[bar] + (q == 2 ? 7 : 0));
            t.tone(at, beat * 0.8, f, f, Wave::Sine, 0.45, soft);
            // Kick on 1 and 3, hats on every off-beat.
            if (q % 2 == 0) {
                t.tone(at, 0.12, 150, 45, Wave::Sine, 0.6, {0.001, 0.08, 0.3, 0.05});
            }
            t.noise(at + beat / 2, 0.02, 0.18, {0.001, 0.01, 0.3, 0.03}, 7000, 60 + bar * 4 + q, true);
        }
        for (int e = 0; e < 8; ++e) {
            double at = b0 + e * beat / 2;
            double f = midiHz(chords[bar][e % 3]);
            t.tone(at, beat / 2 * 0.6, f, f, Wave::Triangle, 0.14, pluck);
            int n = tune[bar * 8 + e];
            if (n) {
                double fm = midiHz(n);
                t.tone(at, beat / 2 * 0.8, fm, fm, Wave::Square, 0.12, soft);
                t.tone(at, beat / 2 * 0.8, fm * 2, fm * 2, Wave::Sine, 0.06, soft);
            }
        }
    }
    t.normalise(0.8);
    std::vector<uint8_t> mp3 = encodeMp3(t.samples(), 112);
    return !mp3.empty() && out.bytes("music/background.mp3", mp3);
}

} // namespace cg
