// Layer: registration with the touch dispatcher and the back key follows the running state.
#include "engine/layer.h"

#include "engine/context.h"
#include "engine/touch_dispatcher.h"

namespace eng {

Layer::Layer() {
    ignoreAnchor_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
}

// The dispatcher retains a registered layer, so a layer being destroyed is no longer registered.
Layer::~Layer() = default;

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    setContentSize(Context::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (!running_)
        return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_)
        return;
    touchPriority_ = priority;
    TouchDispatcher& dispatcher = Context::instance().getTouchDispatcher();
    if (dispatcher.hasDelegate(this))
        dispatcher.setPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_)
        return;
    swallowsTouches_ = swallows;
    if (running_ && touchEnabled_)
        registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() {
    Context::instance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_,
                                                                 this);
}

void Layer::unregisterWithTouchDispatcher() {
    Context::instance().getTouchDispatcher().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_)
        return;
    keypadEnabled_ = enabled;
    if (!running_)
        return;
    TouchDispatcher& dispatcher = Context::instance().getTouchDispatcher();
    if (enabled) {
        dispatcher.addBackKeyHandler(this);
    } else {
        dispatcher.removeBackKeyHandler(this);
    }
}

void Layer::onEnter() {
    // Registered before the children enter, so a layer comes before the menus it holds at equal priority.
    if (touchEnabled_)
        registerWithTouchDispatcher();
    if (keypadEnabled_)
        Context::instance().getTouchDispatcher().addBackKeyHandler(this);
    Node::onEnter();
}

void Layer::onExit() {
    TouchDispatcher& dispatcher = Context::instance().getTouchDispatcher();
    RefPtr<Layer> keep(this); // unregistering drops the dispatcher's reference
    dispatcher.removeDelegate(this);
    dispatcher.removeBackKeyHandler(this);
    Node::onExit();
}

} // namespace eng
