// The shots' frame step.
#include "battle/ShotFlightAction.h"

#include "battle/Bullet.h"
#include "battle/model/ShotFlight.h"

ShotFlightAction* ShotFlightAction::create(std::vector<BattleShot>* shots, std::vector<Bullet>* looks) {
    auto* action = eng::autoreleased(new ShotFlightAction(shots, looks));
    action->setTag(kTag);
    return action;
}

eng::Action* ShotFlightAction::clone() const {
    return create(shots_, looks_);
}

void ShotFlightAction::step(float dt) {
    for (size_t i = 0; i < shots_->size(); ++i) {
        BattleShot& shot = (*shots_)[i];
        if (shot.isOver)
            continue;
        shots::advance(shot, dt);
        // A shot that is over is skipped but keeps its slot, so shot i still pairs with look i.
        // Area shots, and shots past the end of the looks list, advance without a look being
        // moved.
        if (!shots::isArea(shot.type) && i < looks_->size())
            (*looks_)[i].follow(shot);
    }
}
