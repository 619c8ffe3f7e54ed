// The application singleton: start-up (design resolution, resource folders, options, sounds, saved
// progress, first scene), the scene dispatcher that builds every screen from its scene id, and the
// string resources in the device language.
#pragma once

#include <string>

#include "engine/geometry.h"

namespace eng {
class Director;
class RenderView;
} // namespace eng

class Game {
public:
    static Game* shareGame();
    // The instance without starting the game (for reading curSceneId from outside the main flow).
    static Game* peekGame();
    void init();
    // Reads "option.plist" into GameValue and the start scene id.
    void initOption();

    // how: 0 replaces the running scene (fade), 1 pushes (fade), 2 pops; any other how builds the scene,
    // hands it to the promotion controller and drops it.
    void runWithSceneId(int id, int how);

    // The text stored under `key` in "string.plist" for the device language (English when the language
    // is not listed); "" (and a log line) when the key or its element is missing.
    static std::string getStringFromRes(const char* key);

    // A global stage 0..23 to start in (the battle, skipping logo and menus); -1 for the options' start.
    static void setStartStage(int stage);

    // Steps 2-4 of the start-up: frame size -> design resolution, resolutionKind and search paths.
    static void applyDesignResolution(eng::RenderView* view);

    int curSceneId = 0;
};

extern eng::Director* pDirector;

// The design-resolution table: default, tall and large rows.
struct DesignResolution {
    eng::Size size;
    const char* folder;
};
constexpr int kResolutionDefault = 0;
constexpr int kResolutionTall = 1;
constexpr int kResolutionLarge = 2;
extern DesignResolution designResolutions[3];
extern eng::Size defaultDesignSize;
