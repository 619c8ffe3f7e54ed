// The battle's shots moved on by frame time: one action on the bullet batch steps every shot's record
// (shots::advance) and puts each projectile's sprite where its record says. It runs where the shots'
// own moves ran (in the frame's action pass, paused with the batch while the pause panel is open or a
// screen covers the battle), so shots fly and end on the same frames as before.
#pragma once

#include "engine/action.h"
#include "engine/ref_vector.h"

class Bullet;

class ShotFlightAction : public eng::Action {
public:
    static constexpr int kTag = 0x5407;

    // Steps the shots of `shots` (the battle's list, which must outlive the action or stop it first).
    static ShotFlightAction* create(eng::RefVector<Bullet>* shots);

    eng::Action* clone() const override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    explicit ShotFlightAction(eng::RefVector<Bullet>* shots) : shots_(shots) {}

    eng::RefVector<Bullet>* shots_;
};
