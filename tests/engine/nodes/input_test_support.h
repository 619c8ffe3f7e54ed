// Shared by the input tests: a director with a running scene, and a layer that writes what it hears.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/touch.h"
#include "engine/touch_dispatcher.h"

namespace eng::testing {

using Journal = std::vector<std::string>;

class RecordingLayer : public Layer {
public:
    static RecordingLayer* create(std::string name, Journal* journal, bool claims = true) {
        return make<RecordingLayer>(std::move(name), journal, claims);
    }
    template <typename T> static T* make(std::string name, Journal* journal, bool claims) {
        T* layer = createNode<T>();
        layer->name_ = std::move(name);
        layer->journal_ = journal;
        layer->claims_ = claims;
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        journal_->push_back(name_ + ":began");
        if (onBegan)
            onBegan(this);
        return claims_;
    }
    void onTouchMoved(Touch*) override { journal_->push_back(name_ + ":moved"); }
    void onTouchEnded(Touch*) override {
        journal_->push_back(name_ + ":ended");
        if (onEnded)
            onEnded(this);
    }
    void keyBackClicked() override { journal_->push_back(name_ + ":back"); }

    std::function<void(RecordingLayer*)> onBegan, onEnded;

private:
    std::string name_;
    Journal* journal_ = nullptr;
    bool claims_ = true;
};

// Each test starts with a fresh director running `scene`, and leaves nothing behind.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        frame();
        ASSERT_EQ(Director::instance().getRunningScene(), scene.get());
    }
    void TearDown() override {
        scene.reset();
        Director::instance().reset();
        AutoreleasePool::instance().drain();
    }
    static void frame() { Director::instance().mainLoop(1.0f / 60); }
    static TouchDispatcher& dispatcher() { return Director::instance().getTouchDispatcher(); }
    static void tap(Vec2 at) {
        dispatcher().dispatchBegan(0, at);
        dispatcher().dispatchEnded(0, at);
    }

    RefPtr<Scene> scene;
    Journal journal;
};

// A plain node of that size, to hold what a test puts on screen.
inline Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

} // namespace eng::testing
