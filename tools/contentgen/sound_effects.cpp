// Short effects: the battle's shots, hits and deaths, the button click, and the sounds of the player's
// own actions and of the battle's turns (build, upgrade, sell, an escape, a wave starting, victory,
// defeat). The frequent battle sounds peak lower than the rare ones, so a busy battle's pile-up of them
// stays below full scale over the music.
#include "mp3.h"
#include "output.h"
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace cg {

static bool writeSound(Output& out, const std::string& name, Track& track, double peak = 0.89) {
    track.normalise(peak);
    std::vector<uint8_t> mp3 = encodeMp3(track.samples());
    return !mp3.empty() && out.bytes("music/" + name, mp3);
}

static double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A gentle saturation (tanh) that lifts the quieter parts of a longer sound towards its peaks: the outcome
// tunes play alone and should fill the room.
static void saturate(Track& t, double drive) {
    float loudest = 0;
    for (float s : t.samples())
        loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0)
        return;
    const double norm = std::tanh(drive);
    for (float& s : t.samples())
        s = static_cast<float>(std::tanh(drive * s / loudest) / norm);
}

// A bright bell-like note: a triangle with a quieter sine an octave up.
static void chime(Track& t, double at, double length, int midi, double gain) {
    const Envelope ring{0.003, 0.08, 0.45, 0.25};
    t.tone(at, length, noteHz(midi), noteHz(midi), Wave::Triangle, gain, ring);
    t.tone(at, length, noteHz(midi + 12), noteHz(midi + 12), Wave::Sine, gain * 0.35, ring);
}

CONTENT_RECIPE(sound_explosion) {
    Track t(1.1);
    t.tone(0, 0.5, 110, 32, Wave::Sine, 0.9, {0.002, 0.1, 0.6, 0.4});
    t.noise(0, 0.35, 1.0, {0.001, 0.1, 0.5, 0.6}, 900, 11);
    t.noise(0, 0.08, 0.5, {0.001, 0.03, 0.3, 0.1}, 4000, 12);
    return writeSound(out, "baozha.mp3", t, 0.5);
}

CONTENT_RECIPE(sound_dead) {
    Track t(0.5);
    t.tone(0, 0.32, 660, 140, Wave::Square, 0.5, {0.004, 0.05, 0.7, 0.1});
    t.tone(0, 0.32, 664, 142, Wave::Triangle, 0.5, {0.004, 0.05, 0.7, 0.1});
    t.noise(0, 0.04, 0.4, {0.001, 0.02, 0.3, 0.03}, 3000, 21);
    return writeSound(out, "dead.mp3", t, 0.45);
}

CONTENT_RECIPE(sound_arrow) {
    Track t(0.35);
    t.noise(0, 0.15, 0.8, {0.02, 0.05, 0.5, 0.12}, 2500, 31, true);
    t.tone(0, 0.06, 900, 620, Wave::Triangle, 0.5, {0.001, 0.02, 0.5, 0.08});
    return writeSound(out, "jian.mp3", t, 0.35);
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
    return writeSound(out, "shandian.mp3", t, 0.4);
}

CONTENT_RECIPE(sound_button) {
    Track t(0.12);
    t.tone(0, 0.02, 1500, 900, Wave::Sine, 0.8, {0.001, 0.015, 0.3, 0.05});
    t.noise(0, 0.01, 0.3, {0.0005, 0.005, 0.2, 0.01}, 5000, 51);
    return writeSound(out, "button.mp3", t, 0.7);
}

// A tower goes up: two knocks of a mallet on wood, then a two-note chime.
CONTENT_RECIPE(sound_build) {
    Track t(0.7);
    for (double at : {0.0, 0.1}) {
        t.tone(at, 0.06, 220, 90, Wave::Sine, 0.9, {0.001, 0.04, 0.3, 0.05});
        t.noise(at, 0.02, 0.5, {0.0005, 0.015, 0.2, 0.03}, 1800, 61 + static_cast<uint32_t>(at * 10));
    }
    chime(t, 0.22, 0.08, 79, 0.5); // G5
    chime(t, 0.31, 0.14, 84, 0.5); // C6
    return writeSound(out, "build.mp3", t, 0.89);
}

// A tower levels up: a quick rising arpeggio with a sparkle on top.
CONTENT_RECIPE(sound_upgrade) {
    Track t(0.8);
    const int notes[] = {72, 76, 79, 84, 88}; // C5 E5 G5 C6 E6
    for (int i = 0; i < 5; ++i) {
        const double at = i * 0.06;
        t.tone(at, 0.07, noteHz(notes[i]), noteHz(notes[i]), Wave::Square, 0.35, {0.002, 0.03, 0.6, 0.12});
        chime(t, at, 0.05, notes[i], 0.3);
    }
    t.noise(0.24, 0.25, 0.25, {0.01, 0.1, 0.3, 0.2}, 7000, 71, true);
    return writeSound(out, "upgrade.mp3", t, 0.89);
}

// A tower sold: the coin's two quick high notes and a little metallic ring.
CONTENT_RECIPE(sound_sell) {
    Track t(0.6);
    t.tone(0, 0.06, noteHz(83), noteHz(83), Wave::Square, 0.45, {0.001, 0.02, 0.7, 0.02});   // B5
    t.tone(0.07, 0.22, noteHz(88), noteHz(88), Wave::Square, 0.45, {0.001, 0.05, 0.5, 0.2}); // E6
    chime(t, 0.07, 0.2, 100, 0.15);
    return writeSound(out, "sell.mp3", t, 0.89);
}

// An enemy reaches the base: a falling "uh-oh" on a buzzy horn.
CONTENT_RECIPE(sound_escape) {
    Track t(0.75);
    const Envelope horn{0.01, 0.05, 0.8, 0.08};
    t.tone(0, 0.16, noteHz(67), noteHz(66), Wave::Saw, 0.5, horn);    // G4
    t.tone(0, 0.16, noteHz(55), noteHz(54), Wave::Square, 0.3, horn); // G3 under it
    t.tone(0.2, 0.36, noteHz(63), noteHz(58), Wave::Saw, 0.5, horn);  // E flat falling
    t.tone(0.2, 0.36, noteHz(51), noteHz(46), Wave::Square, 0.3, horn);
    return writeSound(out, "escape.mp3", t, 0.85);
}

// A wave sets off: a drum hit and a short bugle call, short-short-long.
CONTENT_RECIPE(sound_wave) {
    Track t(1.0);
    t.tone(0, 0.15, 130, 60, Wave::Sine, 0.9, {0.001, 0.1, 0.4, 0.15});
    t.noise(0, 0.1, 0.4, {0.001, 0.05, 0.3, 0.1}, 2500, 81);
    const Envelope bugle{0.012, 0.05, 0.75, 0.06};
    const double starts[] = {0.05, 0.17, 0.29};
    const double lengths[] = {0.08, 0.08, 0.4};
    const int notes[] = {67, 72, 76}; // G4 C5 E5
    for (int i = 0; i < 3; ++i) {
        const double f = noteHz(notes[i]);
        t.tone(starts[i], lengths[i], f, f, Wave::Saw, 0.35, bugle);
        t.tone(starts[i], lengths[i], f, f, Wave::Triangle, 0.35, bugle);
    }
    return writeSound(out, "wave.mp3", t, 0.8);
}

// The stage is won: a rising fanfare ending on a held major chord.
CONTENT_RECIPE(sound_victory) {
    Track t(2.2);
    const Envelope brass{0.015, 0.06, 0.8, 0.1};
    const int run[] = {67, 72, 76, 79}; // G4 C5 E5 G5
    for (int i = 0; i < 4; ++i) {
        const double f = noteHz(run[i]);
        t.tone(i * 0.13, 0.11, f, f, Wave::Saw, 0.3, brass);
        t.tone(i * 0.13, 0.11, f, f, Wave::Triangle, 0.3, brass);
    }
    const Envelope held{0.02, 0.2, 0.7, 0.6};
    for (int note : {72, 76, 79, 84}) { // C major
        const double f = noteHz(note);
        t.tone(0.55, 1.0, f, f, Wave::Saw, 0.16, held);
        t.tone(0.55, 1.0, f * 1.003, f * 1.003, Wave::Triangle, 0.16, held);
    }
    chime(t, 0.55, 0.4, 96, 0.2);
    t.tone(0.55, 0.3, 110, 55, Wave::Sine, 0.6, {0.002, 0.2, 0.3, 0.3});
    saturate(t, 2.0);
    return writeSound(out, "victory.mp3", t, 0.85);
}

// The stage is lost: three slow falling notes and a low, fading minor chord.
CONTENT_RECIPE(sound_defeat) {
    Track t(2.4);
    const Envelope sigh{0.03, 0.1, 0.7, 0.15};
    const int fall[] = {67, 66, 65}; // G4 F#4 F4
    for (int i = 0; i < 3; ++i) {
        const double f = noteHz(fall[i]);
        t.tone(i * 0.3, 0.24, f, f, Wave::Square, 0.3, sigh);
        t.tone(i * 0.3, 0.24, f / 2, f / 2, Wave::Triangle, 0.3, sigh);
    }
    const Envelope fade{0.03, 0.6, 0.4, 0.5};
    for (int note : {52, 55, 59}) { // E minor, low
        const double f = noteHz(note);
        t.tone(0.9, 0.9, f, f * 0.985, Wave::Triangle, 0.3, fade);
        t.tone(0.9, 0.9, f, f * 0.985, Wave::Square, 0.12, fade);
    }
    saturate(t, 2.0);
    return writeSound(out, "defeat.mp3", t, 0.85);
}

} // namespace cg
