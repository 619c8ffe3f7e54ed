// Reading the battle's small scene files (unit bodies, effects, the outcome animations): one loader
// library of the standard kinds for all of them.
#pragma once

#include <string>

#include "engine/scene_reader.h"

namespace eng {
class AnimationManager;
class Node;
} // namespace eng

// The file's root (autoreleased) with its animation manager as user object; null after a log line.
eng::Node* readBattleScene(const std::string& file);
// The file found and parsed now, for trees built later without the disk; empty after a log line.
eng::SceneFile loadBattleScene(const std::string& file);
// A tree of a file loaded before, as readBattleScene gives it; null after a log line.
eng::Node* readBattleScene(const eng::SceneFile& file);
eng::AnimationManager* animationOf(eng::Node* root);
