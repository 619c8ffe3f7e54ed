// Scene transitions: a scene that shows the outgoing and the incoming scene for a while, then hands the
// incoming one to the director. Input is off while it runs. Shown with replaceScene or pushScene.
#pragma once

#include "engine/color.h"
#include "engine/ref_ptr.h"
#include "engine/scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

protected:
    bool initWithDuration(float seconds, Scene* scene);
    // The half-way switch: the outgoing scene is hidden and exits, the incoming one shows.
    void hideOutShowIn();
    // The end: the director takes the incoming scene as its running scene.
    void finish();

    RefPtr<Scene> in_, out_;
    float duration_ = 0;
    bool outExited_ = false;
    bool cleanupOut_ = true; // replace: the outgoing scene is cleaned up; push: it stays for a pop
};

// Fades to a colour (black by default) over the first half, then from it to the incoming scene.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    using Scene::init;
    bool init(float duration, Scene* scene, const Color3B& color);
    void onEnter() override;
    void onExit() override;
    // The curtain's opacity now (0 clear, 255 full colour).
    uint8_t curtainOpacity() const;

private:
    Color3B color_;
    RefPtr<Node> curtain_;
};

} // namespace eng
