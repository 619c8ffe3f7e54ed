// What the promotion tests share: the game started headless on a stand-in scene, the promotion
// controller back at its start state, a real HTTP server on 127.0.0.1, and a pump that runs frames and
// delivers what the network sent until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/notification_center.h"
#include "engine/services/local_server.h"

namespace eng {
class Node;
class Scene;
} // namespace eng
class MoreGame;

namespace promotest {

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames (and delivers responses and updater reports) until `done` holds or `seconds` pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10);
    void pumpFrames(int n);
    // The screen laid over the running scene by the more-games flow, or null.
    eng::Node* openScreen() const;
    int openScreens() const;

    MoreGame* more = nullptr;
    eng::Scene* scene = nullptr; // the stand-in running scene
    std::vector<std::string> savedSearchPaths;
};

// Records the "downbut" notifications: true for one with the success marker.
class DownbutRecorder : public eng::Ref {
public:
    DownbutRecorder();
    ~DownbutRecorder() override;
    void heard(eng::Ref* object) { results.push_back(object != nullptr); }
    std::vector<bool> results;
};

// A zip archive made by libzip in memory: name -> content.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace promotest
