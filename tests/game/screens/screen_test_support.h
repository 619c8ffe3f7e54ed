// Driving the real screens headless through the dispatcher with the built content: show a scene id and
// let its fade finish, find the running screen, press a button by handler name and tag through a real
// tap on its centre, and record what the game asks of the host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "host/GameJni.h"
#include "state/GameValue.h"

namespace screentest {

constexpr int kAnyTag = -1000;

// runWithSceneId(id, how), then frames until the fade is over.
void show(int id, int how);
// Frames for a fade to finish (a little more than the dispatcher's 1 s).
void settle();

// The first node of type T in the tree under `root` (null when none).
template <typename T> T* find(eng::Node* root) {
    std::vector<eng::Node*> todo{root};
    while (!todo.empty()) {
        eng::Node* n = todo.back();
        todo.pop_back();
        if (!n)
            continue;
        if (T* found = dynamic_cast<T*>(n))
            return found;
        for (eng::Node* child : n->getChildren())
            todo.push_back(child);
    }
    return nullptr;
}

// The first node of type T in the running scene.
template <typename T> T* running() {
    return find<T>(eng::Director::instance().getRunningScene());
}

// A menu item of the running scene that is visible (with all its parents), by handler name and tag.
eng::MenuItem* button(const std::string& handler, int tag = kAnyTag);
// Taps the centre of that button; false when there is none.
bool press(const std::string& handler, int tag = kAnyTag);
// The running screen's class name ("" when none).
std::string screen();

// Takes the host calls while alive.
class RecordingHost : public HostStandIn {
public:
    RecordingHost() { GameJni::setStandIn(this); }
    ~RecordingHost() override { GameJni::setStandIn(nullptr); }
    void exitGame() override { ++exits; }
    void moreGame(const std::string& url) override { moreGames.push_back(url); }
    void installApk(const std::string& path) override { installs.push_back(path); }
    int exits = 0;
    std::vector<std::string> moreGames, installs;
};

// Each test starts from a stand-in scene with the game values as start-up left them, and leaves them so.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GameValue& values() { return *GameValue::shareGameValue(); }

private:
    GameValue saved_;
};

} // namespace screentest
