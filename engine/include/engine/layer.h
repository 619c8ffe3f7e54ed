// A layer: a full-screen node (placed by its bottom-left corner, sized to the design area) that can take
// touches and the back key. It registers with the touch dispatcher while running, so a layer of a scene
// covered by a pushed scene hears nothing until it runs again.
#pragma once

#include "engine/back_key_handler.h"
#include "engine/node.h"
#include "engine/touch.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public BackKeyHandler {
public:
    static Layer* create();
    bool init() override;

    // Registers at once when running, otherwise on the next onEnter.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Called on enter while touch is enabled. The default registers with the layer's priority (0 unless
    // set) and swallowing (off unless set); a screen overrides it to pick its own, e.g. a popup at
    // TouchDispatcher::kMenuPriority that swallows.
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const override { return keypadEnabled_; }
    // The back key, when this is the newest keypad-enabled layer of the running scene.
    void keyBackClicked() override {}
    Node* getBackKeyOwner() override { return this; }

    void onEnter() override;
    void onExit() override;

    Layer(); // public for createNode; use create()

protected:
    ~Layer() override;

    bool touchEnabled_ = false;
    bool swallowsTouches_ = false;
    bool keypadEnabled_ = false;
    int touchPriority_ = 0;
};

} // namespace eng
