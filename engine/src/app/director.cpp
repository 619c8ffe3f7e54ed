// The director: the scene stack and its switches (with transitions), the frame, and the design size.
#include "engine/director.h"

#include <cmath>

#include "engine/action_manager.h"
#include "engine/audio_engine.h"
#include "engine/autorelease_pool.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/touch_dispatcher.h"
#include "engine/transition.h"

namespace eng {

namespace {
constexpr Size kDefaultDesignSize{960, 640};
}

Director& Director::instance() {
    // Never destroyed: nodes released while statics go away still reach the scheduler through it.
    static Director* director = new Director();
    return *director;
}

Director::Director() : queue_(std::make_unique<RenderQueue>()) {
    updateFromView();
}

Director::~Director() = default;

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (running_ || !stack_.empty()) {
        log("Director::runWithScene: a scene already runs, replacing it");
        replaceScene(scene);
        return;
    }
    // The first scene has nothing to wait for: it runs at once, so what the caller starts on it next
    // (actions, callbacks) is live from the first frame.
    stack_.emplace_back(scene);
    next_ = scene;
    sendCleanupToScene_ = false;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    stack_.back() = scene;
    next_ = scene;
    sendCleanupToScene_ = true;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    stack_.emplace_back(scene);
    next_ = scene;
    sendCleanupToScene_ = false;
}

void Director::popScene() {
    if (stack_.empty()) {
        log("Director::popScene: no scene to pop");
        return;
    }
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    next_ = stack_.back();
    sendCleanupToScene_ = true;
}

void Director::end() {
    ended_ = true;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(running_.get()) || dynamic_cast<TransitionScene*>(next_.get());
}

// The pending switch. A transition that becomes the running scene enters the incoming scene itself; when
// it ends it hands over that scene, which has entered already and is not entered again.
void Director::setNextScene() {
    RefPtr<Scene> incoming = std::move(next_);
    RefPtr<Scene> old = running_;
    if (incoming == old)
        return;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old.get());
    bool incomingIsTransition = dynamic_cast<TransitionScene*>(incoming.get()) != nullptr;
    bool alreadyEntered = oldTransition && oldTransition->getInScene() == incoming.get();

    if (old && !incomingIsTransition) {
        old->exitRunning(sendCleanupToScene_);
        // A transition cut short by another scene: the scene it was bringing in goes too.
        if (oldTransition && !alreadyEntered) {
            if (Scene* abandoned = oldTransition->getInScene(); abandoned && abandoned->isRunning()) {
                abandoned->exitRunning(true);
            }
        }
    }
    running_ = incoming;
    Context::instance().setRunningScene(running_.get());
    old.reset(); // a replaced scene goes before the next one enters
    if (!alreadyEntered) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

// ---- frames ----

void Director::mainLoop(float dt) {
    if (!animating_ || ended_) {
        AutoreleasePool::instance().drain();
        return;
    }
    stepFrame(dt);
    drawFrame();
}

int Director::getStepsPerFrame() const {
    if (!stepsSource_)
        return 1;
    const int steps = stepsSource_();
    return steps < 1 ? 1 : steps > kMaxStepsPerFrame ? kMaxStepsPerFrame : steps;
}

int Director::stepFrame(float dt) {
    if (!animating_ || ended_) {
        AutoreleasePool::instance().drain();
        return 0;
    }
    if (!std::isfinite(dt) || dt < 0) {
        log("Director::mainLoop: frame time %g is not usable, using 0", dt);
        dt = 0;
    }
    lastDt_ = dt;
    const int steps = getStepsPerFrame();
    const Scene* scene = running_.get();
    int run = 0;
    while (run < steps) {
        step(dt);
        ++run;
        if (running_.get() != scene || ended_ || !animating_)
            break;
    }
    ++totalFrames_;
    AudioEngine::instance().beginFrame(); // an effect's repeats merge within a frame, however many steps
    return run;
}

void Director::step(float dt) {
    Scheduler& scheduler = getScheduler();
    scheduler.update(dt);
    getActionManager().update(dt * scheduler.getTimeScale());
    if (next_)
        setNextScene();
    ++totalSteps_;
    AutoreleasePool::instance().drain();
}

void Director::drawFrame() {
    if (drawEveryFrame_)
        drawScene();
    else
        undrawn_ = true;
    AutoreleasePool::instance().drain();
}

void Director::drawPendingFrame() {
    if (undrawn_)
        drawScene();
}

void Director::drawScene() {
    undrawn_ = false;
    queue_->clear();
    if (running_)
        running_->visit(*queue_, AffineTransform::identity());
    if (view_ && view_->getRenderDevice()) {
        RenderDevice* device = view_->getRenderDevice();
        device->beginFrame(clearColor_);
        device->submit(*queue_, view_->designToPixels());
    }
}

// ---- display ----

void Director::setView(RenderView* view) {
    view_ = view;
    updateFromView();
}

void Director::updateFromView() {
    Context& context = Context::instance();
    context.setWinSize(getWinSize());
    context.setVisibleRect(getVisibleRect());
    // Without a view of its own the director still draws nothing, but textures reload onto the shared one.
    RenderView* view = view_ ? view_ : RenderView::instance();
    context.setRenderDevice(view ? view->getRenderDevice() : nullptr);
}

void Director::setContentScaleFactor(float scale) {
    Context::instance().setContentScaleFactor(scale);
}

float Director::getContentScaleFactor() const {
    return Context::instance().getContentScaleFactor();
}

Scheduler& Director::getScheduler() {
    return Context::instance().getScheduler();
}

ActionManager& Director::getActionManager() {
    return Context::instance().getActionManager();
}

TouchDispatcher& Director::getTouchDispatcher() {
    return Context::instance().getTouchDispatcher();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : kDefaultDesignSize;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : kDefaultDesignSize;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

Rect Director::getVisibleRect() const {
    return {getVisibleOrigin(), getVisibleSize()};
}

// ---- reset ----

void Director::reset() {
    RefPtr<Scene> running = std::move(running_);
    Context::instance().setRunningScene(nullptr);
    next_.reset();
    if (running) {
        running->exitRunning(true);
        if (auto* t = dynamic_cast<TransitionScene*>(running.get())) {
            if (Scene* in = t->getInScene(); in && in->isRunning()) {
                in->exitRunning(true);
            }
        }
    }
    // Covered scenes exited when they were covered; their callbacks and actions go now.
    std::vector<RefPtr<Scene>> stack = std::move(stack_);
    stack_.clear();
    for (auto& scene : stack) {
        if (scene != running)
            scene->cleanup();
    }
    stack.clear();
    running.reset();
    Scheduler& scheduler = getScheduler();
    scheduler.unscheduleAll();
    scheduler.setTimeScale(1);
    scheduler.setMaxCatchUp(Scheduler::kDefaultMaxCatchUp);
    getActionManager().removeAllActions();
    getTouchDispatcher().reset();
    queue_->clear();
    drawEveryFrame_ = true;
    undrawn_ = false;
    sendCleanupToScene_ = false;
    ended_ = false;
    animating_ = true;
    animationInterval_ = 1.0f / 60;
    lastDt_ = 0;
    totalFrames_ = 0;
    totalSteps_ = 0;
    clearColor_ = Color4B{0, 0, 0, 255};
    setContentScaleFactor(1);
}

} // namespace eng
