// A move by a distance that adds its progress to wherever the node is, so two moves running at once add
// up (the pause panel dropping in while it is already being sent back ends where it started). The
// engine's MoveBy sets start + progress instead, and the later move would win.
#pragma once

#include "engine/action_interval.h"
#include "engine/node.h"
#include "engine/ref.h"

class RelativeMoveBy : public eng::MoveBy {
public:
    static RelativeMoveBy* create(float seconds, const eng::Vec2& delta) {
        auto* move = new RelativeMoveBy();
        move->delta_ = delta;
        move->initWithDuration(seconds);
        return eng::autoreleased(move);
    }
    void startWithTarget(eng::Node* target) override {
        eng::MoveBy::startWithTarget(target);
        applied_ = 0;
    }
    void update(float t) override {
        if (target_)
            target_->setPosition(target_->getPosition() + delta_ * (t - applied_));
        applied_ = t;
    }
    RelativeMoveBy* clone() const override { return create(duration_, delta_); }

private:
    float applied_ = 0;
};
