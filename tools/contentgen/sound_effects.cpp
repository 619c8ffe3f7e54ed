// Short effects: explosion, enemy death, arrow shot, lightning zap and the button click.
#include "mp3.h"
#include "output.h"
#include "synth.h"

namespace cg {

static bool writeSound(Output& out, const std::string& name, Track& track) {
    track.normalise();
    std::vector<uint8_t> mp3 = encodeMp3(track.samples());
    return !mp3.empty() && out.bytes("music/" + name, mp3);
}

CONTENT_RECIPE(sound_explosion) {
    Track t(1.1);
    t.tone(0, 0.5, 110, 32, Wave::Sine, 0.9, {0.002, 0.1, 0.6, 0.4});
    t.noise(0, 0.35, 1.0, {0.001, 0.1, 0.5, 0.6}, 900, 11);
    t.noise(0, 0.08, 0.5, {0.001, 0.03, 0.3, 0.1}, 4000, 12);
    return writeSound(out, "baozha.mp3", t);
}

CONTENT_RECIPE(sound_dead) {
    Track t(0.5);
    t.tone(0, 0.32, 660, 140, Wave::Square, 0.5, {0.004, 0.05, 0.7, 0.1});
    t.tone(0, 0.32, 664, 142, Wave::Triangle, 0.5, {0.004, 0.05, 0.7, 0.1});
    t.noise(0, 0.04, 0.4, {0.001, 0.02, 0.3, 0.03}, 3000, 21);
    return writeSound(out, "dead.mp3", t);
}

CONTENT_RECIPE(sound_arrow) {
    Track t(0.35);
    t.noise(0, 0.15, 0.8, {0.02, 0.05, 0.5, 0.12}, 2500, 31, true);
    t.tone(0, 0.06, 900, 620, Wave::Triangle, 0.5, {0.001, 0.02, 0.5, 0.08});
    return writeSound(out, "jian.mp3", t);
}

CONTENT_RECIPE(sound_lightning) {
    Track t(0.7);
    Noise jump(41);
    // A crackle: short saw bursts hopping between random pitches, over bright noise.
    for (double at = 0; at < 0.42; at += 0.03) {
        double f = 180 + 1400 * (jump.next() * 0.5 + 0.5);
        t.tone(at, 0.025, f, f * 0.6, Wave::Saw, 0.45, {0.001, 0.01, 0.6, 0.01});
    }
    t.noise(0, 0.45, 0.6, {0.002, 0.1, 0.4, 0.2}, 6000, 42, true);
    return writeSound(out, "shandian.mp3", t);
}

CONTENT_RECIPE(sound_button) {
    Track t(0.12);
    t.tone(0, 0.02, 1500, 900, Wave::Sine, 0.8, {0.001, 0.015, 0.3, 0.05});
    t.noise(0, 0.01, 0.3, {0.0005, 0.005, 0.2, 0.01}, 5000, 51);
    return writeSound(out, "button.mp3", t);
}

} // namespace cg
