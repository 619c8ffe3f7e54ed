// The desktop host's command line, read strictly: every number must be a whole number in its range with
// nothing after it, every option that takes a value must have one, so a typo stops the run with a message
// instead of running something else.
#pragma once

#include <cstdint>
#include <string>

struct Options {
    bool headless = false;
    bool demo = false;
    bool help = false;
    bool drawAll = false; // --draw-all: headless, draw every frame, not only those whose picture is taken
    int width = 960, height = 640;
    bool hasSize = false; // --size was given (a recording's header gives it otherwise)
    long frames = -1;     // -1: until quit (window) or a default length (headless)
    std::string script, screenshot, dataDir, resDir, lang, dumpState;
    std::string renderer; // --renderer: "pixman" or "sdl-software"; empty = the default
    std::string promoUrl; // --promo-url: the promotion server
    std::string record;   // --record: write every input of the run here, as a script
    uint64_t seed = 0;
    bool hasSeed = false;
    int stage = -1; // --stage: straight into that battle (0..23)
};

// The largest surface side --size takes.
constexpr int kMaxSurfaceSide = 8192;

// False with `error` saying what is wrong (naming the option and the text given).
bool parseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);
