// A scene that records its life cycle, ticks a scheduled callback and runs a move, for the director and
// transition tests.
#pragma once

#include <string>
#include <vector>

#include "engine/action_interval.h"
#include "engine/render_queue.h"
#include "engine/scene.h"

namespace eng::test {

class LifeScene : public Scene {
public:
    static LifeScene* make(std::vector<std::string>* journal, const std::string& name) {
        LifeScene* s = createNode<LifeScene>();
        s->journal_ = journal;
        s->setName(name);
        return s;
    }
    ~LifeScene() override { note("destroyed"); }

    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    void cleanup() override {
        Scene::cleanup();
        note("cleanup");
    }
    void tick(float) { ++ticks; }
    // A callback every frame and a 10 s move along x, both stopped while the scene is covered.
    void startClocks() {
        schedule(&LifeScene::tick, 0);
        runAction(MoveBy::create(10, {100, 0}));
    }
    // One quad of the scene's own colour so a frame shows which scene was drawn.
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override {
        Vertex v;
        v.color = Color4B{mark, mark, mark, 255};
        v.position = toWorld.apply(Vec2(0, 0));
        queue.addQuad(nullptr, BlendMode::Opaque, Quad{v, v, v, v});
    }

    int ticks = 0;
    uint8_t mark = 1;

private:
    void note(const std::string& what) {
        if (journal_)
            journal_->push_back(getName() + ":" + what);
    }
    std::vector<std::string>* journal_ = nullptr;
};

} // namespace eng::test
