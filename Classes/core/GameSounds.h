// The game's sounds beyond the start-up list: the click of every button, the effects of the player's
// actions and of the battle's turns, and which tune each screen plays (the map set's battle theme in the
// battle, the menu theme everywhere else). Every effect plays only while the sound is on.
#pragma once

namespace GameSounds {

inline constexpr const char* kMenuMusic = "music/background.mp3";
// By map set (GameValue::curMode): sky meadow, grassland, sea floor.
inline constexpr const char* kBattleMusic[3] = {"music/battle_sky.mp3", "music/battle_grassland.mp3",
                                                "music/battle_seafloor.mp3"};

inline constexpr const char* kButton = "music/button.mp3";
inline constexpr const char* kBuild = "music/build.mp3";
inline constexpr const char* kUpgrade = "music/upgrade.mp3";
inline constexpr const char* kSell = "music/sell.mp3";
inline constexpr const char* kEscape = "music/escape.mp3";
inline constexpr const char* kWaveStart = "music/wave.mp3";
inline constexpr const char* kVictory = "music/victory.mp3";
inline constexpr const char* kDefeat = "music/defeat.mp3";

// Plays `file` once as an effect, while GameValue::soundOn is set.
void play(const char* file);

// The battle is decided: its theme stops and the victory or defeat tune plays alone (the next screen
// starts its own tune).
void playOutcome(const char* file);

// The tune of a scene shown by a replace: the battle's is its map set's theme (the menu theme for a map
// set out of range), every other screen's the menu theme.
const char* musicForScene(int sceneId, int mode);

// Starts the tune of a scene shown by a replace, unless it is already the one playing; with the sound off
// it waits paused, as the start-up music does.
void playMusicForScene(int sceneId);

// From now on every activated menu item clicks (once, at start-up).
void clickOnEveryButton();

} // namespace GameSounds
