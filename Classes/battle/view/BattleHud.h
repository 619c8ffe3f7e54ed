// The battle's head-up counters: the coins beside the coin icon, the waves beside the wave icon, the lives
// on the icon at the path's exit and again in a pill of their own beside the coins. Made at the stage
// setup and refreshed from the battle's numbers; a refresh may pulse its counter (a purchase, a reward, a
// new wave) or flash the lives red (an escape). Every number is drawn smaller when it would run out of its
// pill, and a pulse keeps the fitted size. The bars keep the touches that start on them. Nothing here
// decides a rule: it shows what it is given.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace eng {
class Node;
}

// What the counters show.
struct HudNumbers {
    int money = 0;
    int lives = 0;
    int wave = 1;  // the wave now (one past the last once it is cleared)
    int waves = 0; // the stage's waves
};

class BattleHud {
public:
    // Room, in points, that the money, wave and lives numbers have in their pills.
    static constexpr float kMoneyRoom = 150, kWaveRoom = 165, kLivesRoom = 76;
    enum class Counter { Money, Waves, Lives };

    // The scene file's coin and wave icons (the coin's parent holds the bars; without one, `fallback`
    // takes the labels) and the lives icon the setup made.
    void attach(eng::Node* coin, eng::Node* waveIcon, eng::Node* livesIcon, eng::Node* fallback);
    // The counters made, showing `numbers`.
    void place(const HudNumbers& numbers);
    // One counter shows its number now; `pulse` swells it once (and an escape flashes the lives red).
    void show(Counter counter, const HudNumbers& numbers, bool pulse);
    // Whether a screen point lies on the bars (the pills and what stands on them).
    bool covers(eng::Vec2 screenPoint) const;
    // The lowest world y of the bars (the pills and what stands on them); `none` without bars.
    float foot(float none) const;
    // Escapes the lives counter flashed for.
    int escapesShown() const { return escapesShown_; }

    // Scales a number label down (never up) to fit `room` points; the scale it set.
    static float fitLabel(eng::Node* label, float room);
    // The wave counter's text: never more waves than the stage has ("5/5" at the victory).
    static std::string waveText(int wave, int waves);

private:
    eng::Node* bars() const;
    template <class F> bool anyBarBox(F f) const;
    void showLivesPill(int lives, bool flash);

    eng::Node* coin_ = nullptr;
    eng::Node* waveIcon_ = nullptr;
    eng::Node* livesIcon_ = nullptr;
    eng::Node* fallback_ = nullptr;
    int livesShown_ = 0;   // the lives the pill shows
    int escapesShown_ = 0; // escapes the pill flashed for
};
