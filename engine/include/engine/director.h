// The director: the running scene and the scene stack, the frame (input is dispatched by the host first,
// then scheduler, actions, draw, autorelease pool), and the design resolution that maps design points
// to the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ref_ptr.h"

namespace eng {

class ActionManager;
class RenderQueue;
class RenderView;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static Director& instance();

    // ---- scenes ----
    // The first scene: it is the running scene (entered) when this returns.
    void runWithScene(Scene* scene);
    // The new scene takes the running one's place; the old one exits and is released.
    void replaceScene(Scene* scene);
    // The running scene stays alive below (exited: no input, callbacks or actions) until popped back.
    void pushScene(Scene* scene);
    void popScene();
    // Ends the application: the host stops its loop once the current frame is done.
    void end();
    bool hasEnded() const { return ended_; }
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneStackDepth() const { return stack_.size(); }
    // True while a scene transition runs (or is about to start).
    bool isInTransition() const;
    // Whether the scene being switched away from is cleaned up (replace, pop) or kept (push).
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    // ---- frames ----
    // A frame of the game is one or more fixed steps (fast-forward runs several), then one drawing.
    // One frame of steps of dt seconds each, then the drawing.
    void mainLoop(float dt);
    // One frame's steps without the drawing: each step runs the scheduler, the actions, a pending scene
    // switch and the autorelease pool. A scene switch ends the frame's steps, so a speed chosen for one
    // scene never runs the next one. Returns the steps run.
    int stepFrame(float dt);
    // Draws the state the steps left (or marks it undrawn, see setDrawEveryFrame), then the pool drains.
    void drawFrame();
    // How many steps a frame runs, asked at the start of each frame (1 without a source; clamped to
    // 1..kMaxStepsPerFrame). It belongs to the program, so a reset keeps it.
    static constexpr int kMaxStepsPerFrame = 8;
    void setStepsPerFrameSource(std::function<int()> source) { stepsSource_ = std::move(source); }
    int getStepsPerFrame() const;
    // Fixed steps run since the reset (each frame adds one or more).
    uint64_t getTotalSteps() const { return totalSteps_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return lastDt_; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    // Off: frames run (scheduler, actions, scene switches) without being drawn, until a picture is asked
    // for with drawPendingFrame(). Headless play draws only the frames it takes pictures of.
    void setDrawEveryFrame(bool draw) { drawEveryFrame_ = draw; }
    bool isDrawingEveryFrame() const { return drawEveryFrame_; }
    // Draws the current state when the last frame was not drawn (a picture is about to be read).
    void drawPendingFrame();

    // ---- display ----
    // The rendering view: the drawing surface, its frame size and the design resolution. Null until the
    // host's surface is ready.
    void setView(RenderView* view);
    RenderView* getView() const { return view_; }
    // Passes the view's design size and device on to the context; the view calls it when they change.
    void updateFromView();
    // The design size (what screens lay themselves out in); 960x640 before a view is set.
    Size getWinSize() const;
    // The part of the design area that is on screen, and its bottom-left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Both at once: what screens anchor their edge controls to (engine/visible_rect.h).
    Rect getVisibleRect() const;
    // Pixels of resource per design point (chosen with the resource folder).
    // Always positive: anything else reads as 1, so pictures never divide by zero.
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const;

    // Held by the context (engine/context.h), which is what the layers below reach.
    Scheduler& getScheduler();
    ActionManager& getActionManager();
    TouchDispatcher& getTouchDispatcher();
    RenderQueue& getRenderQueue() { return *queue_; }

    // Back to a fresh director (no scenes, nothing scheduled): for tests and a restart of the host.
    void reset();

    Director();
    ~Director();

private:
    void setNextScene();
    void drawScene();
    void step(float dt);

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::vector<RefPtr<Scene>> stack_;
    bool sendCleanupToScene_ = false;
    bool ended_ = false;
    bool animating_ = true;
    float animationInterval_ = 1.0f / 60;
    float lastDt_ = 0;
    uint64_t totalFrames_ = 0;
    uint64_t totalSteps_ = 0;
    std::function<int()> stepsSource_;
    Color4B clearColor_{0, 0, 0, 255};
    bool drawEveryFrame_ = true;
    bool undrawn_ = false; // the state has moved on since the last drawing

    RenderView* view_ = nullptr;
    std::unique_ptr<RenderQueue> queue_;
};

} // namespace eng
