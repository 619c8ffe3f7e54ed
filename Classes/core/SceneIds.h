// The names of the dispatcher's scene ids and of its ways of showing a scene. Both are plain ints for the
// dispatcher, Game::curSceneId and the host bridge; call sites use these names, never the numbers.
#pragma once

namespace SceneId {
enum : int {
    Logo = 0,
    MainMenu = 2,
    ModeSelect = 3,
    StageSelect = 4,
    Battle = 5,
    SoundSettings = 6,
    Help = 7,
    About = 8,
    ExitGame = 9,    // the exit confirmation opened outside the battle
    ExitBattle = 10, // the exit confirmation opened from the battle's pause panel
    Shop = 11,
    Tutorial = 15,
};
} // namespace SceneId

namespace SceneSwitch {
enum : int {
    Replace = 0, // replaces the running scene (fade)
    Push = 1,    // covers the running scene, which stays alive (fade)
    Pop = 2,     // shows the scene below again; builds nothing
};
} // namespace SceneSwitch
