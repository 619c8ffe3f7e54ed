// Scene transitions. The transition is the running scene while it plays: it draws the outgoing and the
// incoming scene itself (neither is its child), keeps input off, and at its end asks the director to run
// the incoming scene, which has entered already.
#include "engine/transition.h"

#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_queue.h"
#include "engine/touch_dispatcher.h"

namespace eng {

namespace {

// A solid rectangle of the node's colour and displayed opacity over its content size.
class Curtain : public Node {
public:
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override {
        // A fully transparent curtain, as at the start of a fade, adds nothing to the queue.
        if (displayedOpacity_ == 0)
            return;
        Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
        auto corner = [&](float x, float y) {
            Vertex v;
            v.position = toWorld.apply(Vec2(x, y));
            v.color = c;
            return v;
        };
        // Each corner is transformed on its own, so the rectangle follows the node's full
        // transform. The order is bottom-left, bottom-right, top-left, top-right.
        Quad q{corner(0, 0), corner(size_.width, 0), corner(0, size_.height),
               corner(size_.width, size_.height)};
        queue.addQuad(nullptr, BlendMode::Alpha, q);
    }
};

} // namespace

// ---- TransitionScene ----

bool TransitionScene::initWithDuration(float seconds, Scene* scene) {
    if (!scene) {
        log("Transition: null incoming scene, nothing made");
        return false;
    }
    Scene::init();
    Director& director = Director::instance();
    // May be null when no scene is running yet, so each later use of out_ checks it; in_ is never
    // null once this succeeds.
    out_ = director.getRunningScene();
    if (out_.get() == scene) {
        log("Transition: the incoming scene is the running one, nothing made");
        return false;
    }
    in_ = scene;
    // A negative or NaN duration becomes 0.
    duration_ = seconds > 0 ? seconds : 0;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director& director = Director::instance();
    // Touches stay off until onExit turns them on again.
    director.getTouchDispatcher().setDispatchEvents(false);
    // Remembered now because cleanup() runs later and must follow the choice made for this switch.
    cleanupOut_ = director.isSendCleanupToScene();
    outExited_ = false;
    // The outgoing scene only learns that its exit begins; its onExit waits for hideOutShowIn or
    // onExit. The incoming scene enters now, but hears that the transition finished only in
    // onExit.
    if (out_)
        out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::hideOutShowIn() {
    in_->setVisible(true);
    if (out_) {
        out_->setVisible(false);
        // outExited_ keeps onExit to one call per transition, although a fade comes through here
        // twice, at its midpoint and from finish().
        if (!outExited_ && out_->isRunning())
            out_->onExit();
        outExited_ = true;
    }
}

void TransitionScene::finish() {
    hideOutShowIn();
    // A pushed-over scene is shown again when it is popped back.
    if (out_)
        out_->setVisible(true);
    // Making the outgoing scene visible again does not draw it here, since draw() also checks
    // outExited_.
    Director::instance().replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::instance().getTouchDispatcher().setDispatchEvents(true);
    // Covers a transition that is replaced before its swap: the outgoing scene still gets its
    // onExit.
    if (out_ && !outExited_ && out_->isRunning())
        out_->onExit();
    outExited_ = true;
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The outgoing scene is not a child, so its cleanup has to be passed on by hand, and only if
    // the director wanted it on entry.
    if (cleanupOut_ && out_)
        out_->cleanup();
}

void TransitionScene::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    // Outgoing first, so the incoming scene is queued after it when both are visible.
    if (out_ && out_->isVisible() && !outExited_)
        out_->visit(queue, toWorld);
    if (in_->isVisible())
        in_->visit(queue, toWorld);
}

// ---- TransitionFade ----

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createNode<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    if (!initWithDuration(duration, scene))
        return false;
    color_ = color;
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // The base class has just entered the incoming scene; it stays hidden until the curtain is
    // opaque.
    in_->setVisible(false);
    if (!curtain_)
        curtain_ = RefPtr<Node>::adopt(new Curtain());
    curtain_->setContentSize(getContentSize());
    curtain_->setColor(color_);
    curtain_->setOpacity(0);
    // The curtain is reused if the transition enters again, so it is added only once.
    if (!curtain_->getParent())
        addChild(curtain_, 1);
    float half = duration_ / 2;
    // With a duration of 1 second, the curtain closes over 0.5, the scenes swap behind it, it
    // opens over the next 0.5, and finish() hands over to the incoming scene.
    curtain_->runAction(Sequence::create(
        {FadeIn::create(half), CallFunc::create(this, handler(&TransitionFade::hideOutShowIn)),
         FadeOut::create(half), CallFunc::create(this, handler(&TransitionFade::finish))}));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // Stops a sequence cut short, so its remaining callbacks cannot swap scenes or call finish()
    // after the exit.
    if (curtain_)
        curtain_->stopAllActions();
}

// Reads 0 before the first onEnter, when no curtain exists yet.
uint8_t TransitionFade::curtainOpacity() const {
    return curtain_ ? curtain_->getOpacity() : 0;
}

} // namespace eng
