// The scene-id table of the dispatcher: which screen class (by its registered name) and which scene file
// each id builds, and the builder of each id, taken from the list of screens (screens/ScreenList.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {
class NodeLoader;
class Scene;
} // namespace eng

// Builds the scene of one scene id from its scene file ("" for screens built in code); null for none.
using SceneBuilder = std::function<eng::Scene*(const std::string& file)>;
// Makes the loader of one screen class (each screen's loader class provides one).
using ScreenLoaderFactory = std::unique_ptr<eng::NodeLoader> (*)();

class SceneTable {
public:
    // Replaces the builder of an id (an empty one removes it) and returns the one it replaced.
    static SceneBuilder setBuilder(int id, SceneBuilder builder);

    // The registered class name of the id's screen; null when the id names no screen.
    static const char* className(int id);
    // The id's scene file; the stage list's file follows GameValue::curMode. "" for no file.
    static std::string sceneFile(int id);

    // The id's new scene (autoreleased), named after its screen class; null for an id without a screen,
    // and null after a log line for a screen that has no builder yet or whose scene could not be built.
    static eng::Scene* build(int id);

    // Reads a screen's scene file into a new scene with `loader` registered under `className` in a fresh
    // loader library beside the standard kinds.
    static eng::Scene* readScreen(const char* className, const std::string& file,
                                  std::unique_ptr<eng::NodeLoader> loader);

    // The class name of the screen on screen now ("" when nothing runs).
    static std::string runningScreenClass();
};
