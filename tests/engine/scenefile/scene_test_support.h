// Test classes for the scene-file tests: a screen that binds its members and handlers, a button kind
// that records the handler it is given, and writing throw-away scene files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/node_loader_library.h"
#include "engine/scene_binding.h"

namespace eng::testing_scenes {

inline std::string fixture(const std::string& name) {
    return std::string(TD_FIXTURES_DIR) + "/scenes/" + name;
}

// Writes `text` to a fresh file of the test's temporary folder and returns its full path.
inline std::string writeTempScene(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "scenefile";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path.string();
}

class TestButton : public Node {
public:
    static TestButton* create() { return createNode<TestButton>(); }
    Ref* target = nullptr;
    Handler handler = nullptr;
};

class TestButtonLoader : public NodeLoader {
public:
    Node* createNode(const NodeProperties&) override { return TestButton::create(); }
    bool assignHandler(Node* node, Ref* target, Handler h) override {
        auto* button = dynamic_cast<TestButton*>(node);
        if (!button)
            return false;
        button->target = target;
        button->handler = h;
        return true;
    }
};

// Records every callback in order, so tests can check what came when.
class TestScreen : public Layer, public MemberBinder, public HandlerResolver, public NodeLoadedListener {
public:
    static TestScreen* create() { return createNode<TestScreen>(); }

    bool onAssignMember(Ref* target, const std::string& memberName, Node* node) override {
        events.push_back("member " + memberName);
        ENG_BIND_MEMBER(this, "box", Node, box);
        ENG_BIND_MEMBER(this, "panel", Layer, panel);
        ENG_BIND_MEMBER(this, "menu", Menu, menu);
        ENG_BIND_MEMBER(this, "play", TestButton, play);
        ENG_BIND_MEMBER(this, "wrongKind", Layer, wrongKind);
        return false;
    }
    Handler onResolveHandler(Ref* target, const std::string& handlerName) override {
        events.push_back("handler " + handlerName);
        ENG_BIND_HANDLER(this, "pressPlay", TestScreen::pressPlay);
        return nullptr;
    }
    void onNodeLoaded(Node* root, NodeLoader* loader) override {
        events.push_back("loaded");
        loadedRoot = root;
        loadedLoader = loader;
    }
    void pressPlay(Ref*) { ++presses; }

    RefPtr<Node> box;
    RefPtr<Layer> panel;
    RefPtr<Menu> menu;
    RefPtr<TestButton> play;
    RefPtr<Layer> wrongKind;
    std::vector<std::string> events;
    Node* loadedRoot = nullptr;
    NodeLoader* loadedLoader = nullptr;
    int presses = 0;
};

inline void registerTestClasses(NodeLoaderLibrary& library) {
    library.registerClass<TestScreen>("TestScreen");
    library.registerLoader("TestButton", std::make_unique<TestButtonLoader>());
}

} // namespace eng::testing_scenes
