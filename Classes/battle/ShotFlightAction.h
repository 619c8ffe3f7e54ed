// The battle's shots moved on by frame time: one action on the bullet batch steps every shot's record
// (shots::advance) and puts each projectile's sprite where its record says. It runs where the shots'
// own moves ran (in the frame's action pass, paused with the batch while the pause panel is open or a
// screen covers the battle), so shots fly and end on the same frames as before.
#pragma once

#include <vector>

#include "battle/model/BattleShot.h"
#include "engine/action.h"

class Bullet;

class ShotFlightAction : public eng::Action {
public:
    static constexpr int kTag = 0x5407;

    // Steps the shots of `shots` and moves their `looks` (index for index; the battle's lists, which
    // must outlive the action or stop it first).
    static ShotFlightAction* create(std::vector<BattleShot>* shots, std::vector<Bullet>* looks);

    eng::Action* clone() const override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    ShotFlightAction(std::vector<BattleShot>* shots, std::vector<Bullet>* looks)
        : shots_(shots), looks_(looks) {}

    std::vector<BattleShot>* shots_;
    std::vector<Bullet>* looks_;
};
