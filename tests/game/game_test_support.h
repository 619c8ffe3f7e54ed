// Starting the real game headless once per test process, with the built content and a fresh data folder,
// and small helpers to drive it frame by frame.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/SceneTable.h"

class Game;
class GameValue;
namespace eng {
class Scene;
}

namespace gametest {

// A fresh temporary folder (removed at process exit).
std::string makeTempDir();
// Resource root and a fresh writable folder, without starting the game.
void prepareFolders();
// Starts the game through the renderer-initialisation entry (once per process) at 960x640. The start
// scene's builder is watched while the game starts.
void startGame();
// How often the start scene was built during start-up, and what Game::shareGame() gave back inside it.
int startSceneBuilds();
Game* gameSeenDuringStart();
// GameValue as the start-up left it (later tests change the live one; every test ends with it restored).
const GameValue& valuesAfterStart();
// What the start-up left in the sound engine (a later test may end it or unload its sounds).
struct AudioAfterStart {
    std::string music;
    float musicVolume = 0;
    float effectsVolume = 0;
    std::set<std::string> preloadedEffects;
};
const AudioAfterStart& audioAfterStart();
// Whether the start showed the more-games button.
bool showMoreAfterStart();
// Whether the game has been started in this process.
bool gameStarted();
// A fresh director showing a stand-in scene (the view kept), so a test starts from a known screen.
eng::Scene* resetToStandIn();
// Touch down and up at a design point, through the host's input path.
void tap(float x, float y);
void frames(int n);
// Seconds of frames at the host's fixed step.
void runSeconds(float seconds);

// A scene with one plain child, standing in for a screen whose class does not exist yet.
eng::Scene* makeStandInScene();

// Replaces the builder of a scene id for the lifetime of the object; records each build's file.
class FakeScreen {
public:
    explicit FakeScreen(int id, bool buildsScene = true);
    ~FakeScreen();
    int builds() const { return static_cast<int>(files_->size()); }
    const std::vector<std::string>& files() const { return *files_; }

private:
    int id_;
    SceneBuilder previous_;
    std::shared_ptr<std::vector<std::string>> files_;
};

} // namespace gametest
