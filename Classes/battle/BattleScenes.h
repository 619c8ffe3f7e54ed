// Reading the battle's small scene files (unit bodies, effects, the outcome animations): one loader
// library of the standard kinds for all of them.
#pragma once

#include <string>

namespace eng {
class AnimationManager;
class Node;
} // namespace eng

// The file's root (autoreleased) with its animation manager as user object; null after a log line.
eng::Node* readBattleScene(const std::string& file);
eng::AnimationManager* animationOf(eng::Node* root);
