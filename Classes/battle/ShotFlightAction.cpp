// The shots' frame step.
#include "battle/ShotFlightAction.h"

#include "battle/Bullet.h"
#include "battle/model/ShotFlight.h"

ShotFlightAction* ShotFlightAction::create(eng::RefVector<Bullet>* shots) {
    auto* action = eng::autoreleased(new ShotFlightAction(shots));
    action->setTag(kTag);
    return action;
}

eng::Action* ShotFlightAction::clone() const {
    return create(shots_);
}

void ShotFlightAction::step(float dt) {
    for (Bullet* shot : *shots_) {
        if (shot->isOver)
            continue;
        shots::advance(*shot, dt);
        if (!shots::isArea(shot->type))
            shot->follow();
    }
}
