// What the touch dispatcher needs of something that takes the phone's back key: whether it wants the key
// now, the node whose place in the running scene decides whether it may have it, and the key itself.
// Layer implements it.
#pragma once

namespace eng {

class Node;

class BackKeyHandler {
public:
    virtual bool isKeypadEnabled() const = 0;
    // Retained by the dispatcher while the handler is registered.
    virtual Node* getBackKeyOwner() = 0;
    virtual void keyBackClicked() = 0;

protected:
    ~BackKeyHandler() = default;
};

} // namespace eng
