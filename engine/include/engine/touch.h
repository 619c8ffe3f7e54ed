// One finger (or the mouse) on the screen, in design points.
#pragma once

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

// What a touch handler implements; the dispatcher calls it while it is registered.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Return true to claim the touch: its moves and end then come to this handler.
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) { onTouchEnded(touch); }
};

} // namespace eng
