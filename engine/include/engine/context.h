// The running engine as the layers below the application see it: the scheduler, the action manager, the
// touch dispatcher, the running scene, the design size, the content scale and the device frames are drawn
// on. The context owns the three services (so they exist before any director does and outlive every
// node); the director fills in the rest as its scenes and view change. Nodes, textures and services reach
// the running engine only through here, never through the director.
#pragma once

#include <memory>

#include "engine/geometry.h"

namespace eng {

class ActionManager;
class RenderDevice;
class Scene;
class Scheduler;
class TouchDispatcher;

class Context {
public:
    static Context& instance();

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return *touchDispatcher_; }

    // The design size screens lay themselves out in.
    void setWinSize(const Size& size) { winSize_ = size; }
    const Size& getWinSize() const { return winSize_; }
    // The part of the design area that is on screen (origin and size in design points): the whole design
    // area unless the policy crops it. Controls anchored to a screen edge are placed in it.
    void setVisibleRect(const Rect& rect) { visibleRect_ = rect; }
    const Rect& getVisibleRect() const { return visibleRect_; }
    // Pixels of resource per design point. Always positive: anything else reads as 1, so pictures never
    // divide by zero.
    void setContentScaleFactor(float scale) { contentScale_ = scale > 0 ? scale : 1; }
    float getContentScaleFactor() const { return contentScale_; }
    // The scene the director shows (not retained here); null before the first one.
    void setRunningScene(Scene* scene) { runningScene_ = scene; }
    Scene* getRunningScene() const { return runningScene_; }
    // The device of the current view (not owned); null while there is no surface.
    void setRenderDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* getRenderDevice() const { return device_; }

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

private:
    Context();
    ~Context();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    Size winSize_{960, 640};
    Rect visibleRect_{0, 0, 960, 640};
    float contentScale_ = 1;
    Scene* runningScene_ = nullptr;
    RenderDevice* device_ = nullptr;
};

} // namespace eng
