// Shots on their own: flight and area effects by frame time, what they touch and what a touch does, with
// numbers chosen so that every expected value is exact in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/model/BattleShot.h"
#include "battle/model/ShotFlight.h"
#include "battle/model/ShotHits.h"

namespace {

using shots::AreaEffectShape;
using shots::BattleRect;

// A projectile flies its vector in equal parts of its flight time and is over on the frame its time is
// up, standing exactly on start + vector; frames after that move it no more.
TEST(BattleShotFlight, AProjectileCoversItsVectorInItsFlightTime) {
    struct Case {
        BattlePoint start;
        BattlePoint vector;
        int speed;
        float dt;
        std::vector<BattlePoint> path; // after each frame; the last one ends the flight
    } cases[] = {
        // |(0, 16)| = 16, sqrt 4, over speed 4: one second.
        {{100, 50}, {0, 16}, 4, 0.25f, {{100, 54}, {100, 58}, {100, 62}, {100, 66}}},
        // |(0, -64)| = 64, sqrt 8, over speed 2: four seconds.
        {{10, 20}, {0, -64}, 2, 1.0f, {{10, 4}, {10, -12}, {10, -28}, {10, -44}}},
        // A zero vector has no flight: over on the first frame, where it started.
        {{7, 9}, {0, 0}, 50, 0.05f, {{7, 9}}},
        // No speed (an area kind's table entry): no flight either.
        {{1, 2}, {32, 0}, 0, 0.05f, {{33, 2}}},
    };
    for (const Case& c : cases) {
        BattleShot shot = shots::projectile(0, c.speed, c.start, c.vector);
        EXPECT_EQ(shot.position, c.start);
        for (size_t i = 0; i < c.path.size(); ++i) {
            ASSERT_FALSE(shot.isOver) << "frame " << i;
            shots::advance(shot, c.dt);
            EXPECT_EQ(shot.position, c.path[i])
                << "frame " << i << ": " << shot.position.x << ", " << shot.position.y;
        }
        EXPECT_TRUE(shot.isOver);
        shots::advance(shot, c.dt);
        EXPECT_EQ(shot.position, c.path.back()) << "an ended flight stands";
    }
}

// A frame of no time leaves the flight where it is; the end counts a frame within the engine's slack of
// the length as the last.
TEST(BattleShotFlight, FramesOfNoTimeAndTheEndsSlack) {
    BattleShot shot = shots::projectile(2, 4, {0, 0}, {0, 16}); // one second
    shots::advance(shot, 0.5f);
    shots::advance(shot, 0);
    shots::advance(shot, -1); // a broken frame time counts as none
    EXPECT_EQ(shot.position, (BattlePoint{0, 8}));
    EXPECT_FALSE(shot.isOver);
    shots::advance(shot, 0.5f - 0.5f * shots::kEndSlack);
    EXPECT_TRUE(shot.isOver) << "within the slack of the end";
    EXPECT_EQ(shot.position, (BattlePoint{0, 16}));
}

// The vector is to the target's middle and half as far again; the time is the square root of its length
// over the speed.
TEST(BattleShotFlight, VectorAndSeconds) {
    struct Case {
        BattlePoint start, target;
        float height;
        BattlePoint vector;
    } cases[] = {
        {{0, 0}, {10, 20}, 8, {15, 36}}, {{100, 100}, {60, 100}, 0, {-60, 0}}, {{5, 5}, {5, 1}, 8, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(shots::flightVector(c.start, c.target, c.height), c.vector);
    EXPECT_FLOAT_EQ(shots::flightSeconds({0, 16}, 4), 1);
    EXPECT_FLOAT_EQ(shots::flightSeconds({-12, 16}, 1), std::sqrt(20.0f));
    EXPECT_EQ(shots::flightSeconds({3, 4}, 0), 0);
    EXPECT_EQ(shots::flightSeconds({3, 4}, -5), 0);
}

// An area effect stands where it was put and is over on the frame its time sum reaches its length.
TEST(BattleShotFlight, AnAreaEffectLastsItsSeconds) {
    struct Case {
        float seconds;
        float dt;
        int frames;
    } cases[] = {{0.5f, 0.25f, 2}, {0.625f, 0.25f, 3}, {0.75f, 0.25f, 3}, {0, 0.25f, 1}};
    for (const Case& c : cases) {
        BattleShot effect = shots::areaEffect(7, {40, 60}, c.seconds);
        for (int i = 1; i <= c.frames; ++i) {
            ASSERT_FALSE(effect.isOver) << c.seconds << " frame " << i;
            shots::advance(effect, c.dt);
        }
        EXPECT_TRUE(effect.isOver) << c.seconds;
        EXPECT_EQ(effect.position, (BattlePoint{40, 60}));
    }
}

// A projectile's 40-square box touches a unit's hit box when they overlap or share an edge.
TEST(BattleShotHits, AProjectileTouchesByItsBox) {
    const BattleRect unit{{100, 100}, 30, 50}; // x 100..130, y 100..150
    struct Case {
        BattlePoint at;
        bool touches;
    } cases[] = {{{115, 125}, true},     {{80, 125}, true},  {{79.5f, 125}, false}, {{150, 150}, true},
                 {{150.5f, 125}, false}, {{115, 170}, true}, {{115, 171}, false},   {{115, 79}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(shots::projectileTouches(c.at, unit), c.touches) << c.at.x << ", " << c.at.y;
}

// An area effect reaches half its end box's width and 10 from its position, strictly: the box is its
// root scaled about the anchor and turned.
TEST(BattleShotHits, AnAreaEffectReachesHalfItsEndBoxAndTen) {
    AreaEffectShape sun;
    sun.found = true;
    sun.width = 100;
    sun.height = 60;
    sun.scaleX = sun.scaleY = 4;
    EXPECT_EQ(shots::areaReach(sun, {256, 512}), 210);
    const BattleRect box = shots::areaBox(sun, {256, 512});
    EXPECT_EQ(box.origin, (BattlePoint{56, 392}));
    EXPECT_EQ(box.width, 400);
    EXPECT_EQ(box.height, 240);
    // Placed by its unscaled corner (the anchor's offset added), the box moves but reaches as far.
    sun.ignoresAnchor = true;
    EXPECT_EQ(shots::areaBox(sun, {256, 512}).origin, (BattlePoint{256 + 50 - 200, 512 + 30 - 120}));
    EXPECT_EQ(shots::areaReach(sun, {256, 512}), 210);
    // Turned a quarter, the box is as wide as the root is high.
    AreaEffectShape turned = sun;
    turned.ignoresAnchor = false;
    turned.rotation = 90;
    EXPECT_NEAR(shots::areaReach(turned, {256, 512}), 130, 1e-3);

    const float reach = 210;
    struct Case {
        BattlePoint middle;
        bool touches;
    } cases[] = {
        {{256, 512}, true},          {{256 + 209, 512}, true},        {{256 + 210, 512}, false},
        {{256, 512 - 209.5f}, true}, {{256 + 126, 512 + 168}, false}, {{256 + 120, 512 + 160}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(shots::areaTouches({256, 512}, reach, c.middle), c.touches)
            << c.middle.x << ", " << c.middle.y;
}

// By kind: the flame's hit leaves its (harmless) explosion, the frost shot's its cloud with the shot's
// damage and shooter, the cloud slows; projectiles, the sunlight and the cloud do damage; projectiles end.
TEST(BattleShotHits, WhatAHitDoesByKind) {
    struct Case {
        int type;
        int leaves;
        bool carries, slows, damages, ends;
    } cases[] = {{0, -1, false, false, true, true},  {1, 8, false, false, true, true},
                 {2, -1, false, false, true, true},  {3, -1, false, false, true, true},
                 {4, -1, false, false, true, true},  {5, 7, true, false, true, true},
                 {6, -1, false, false, true, false}, {7, -1, false, true, true, false},
                 {8, -1, false, false, false, false}};
    for (const Case& c : cases) {
        const shots::HitEffect hit = shots::hitEffectOf(c.type);
        EXPECT_EQ(hit.leaves, c.leaves) << c.type;
        EXPECT_EQ(hit.carries, c.carries) << c.type;
        EXPECT_EQ(hit.slows, c.slows) << c.type;
        EXPECT_EQ(hit.damages, c.damages) << c.type;
        EXPECT_EQ(hit.endsShot, c.ends) << c.type;
    }
    BattleShot frost = shots::projectile(5, 30, {0, 0}, {0, 16});
    frost.damage = -12;
    frost.shooterId = 4;
    BattleShot cloud = shots::leftEffect(frost, shots::hitEffectOf(5), {50, 60}, 0.35f);
    EXPECT_EQ(cloud.type, 7);
    EXPECT_EQ(cloud.damage, -12);
    EXPECT_EQ(cloud.shooterId, 4);
    EXPECT_EQ(cloud.position, (BattlePoint{50, 60}));
    EXPECT_FLOAT_EQ(cloud.seconds, 0.35f);
    BattleShot flame = frost;
    flame.type = 1;
    BattleShot blast = shots::leftEffect(flame, shots::hitEffectOf(1), {50, 60}, 0.35f);
    EXPECT_EQ(blast.type, 8);
    EXPECT_EQ(blast.damage, 0) << "the explosion is only shown";
    EXPECT_EQ(blast.shooterId, -1);
}

// The slow-down starts once (2 points slower) and a second touch only makes it last 40 ticks again; it
// ends after its ticks with the speed back.
TEST(BattleShotHits, TheSlowDownStartsOnceRestartsAndEnds) {
    BattleUnit enemy;
    enemy.speed = 6;
    EXPECT_TRUE(shots::slowDown(enemy));
    EXPECT_EQ(enemy.speed, 4);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(shots::tickSlowDown(enemy));
    EXPECT_EQ(enemy.slowFrames, 20);
    EXPECT_FALSE(shots::slowDown(enemy)) << "already slowed";
    EXPECT_EQ(enemy.slowFrames, 40);
    EXPECT_EQ(enemy.speed, 4);
    for (int i = 0; i < 39; ++i)
        EXPECT_FALSE(shots::tickSlowDown(enemy));
    EXPECT_TRUE(shots::tickSlowDown(enemy));
    EXPECT_EQ(enemy.speed, 6);
    EXPECT_FALSE(shots::tickSlowDown(enemy)) << "nothing left to end";
    EXPECT_EQ(enemy.speed, 6);
}

// The visitor names every field once, in order, and hands out the fields themselves: a shot copied
// field by field through it equals the original.
TEST(BattleShotRecord, TheVisitorWalksEveryField) {
    BattleShot from = shots::projectile(3, 100, {1, 2}, {30, 40});
    from.damage = -20;
    from.shooterId = 5;
    from.targetId = 9;
    shots::advance(from, 0.125f);
    std::vector<std::string> names;
    from.forEachField([&](const char* name, const auto&) { names.emplace_back(name); });
    EXPECT_EQ(names, (std::vector<std::string>{"type", "speed", "damage", "shooterId", "targetId", "position",
                                               "start", "vector", "seconds", "elapsed", "isOver"}));
    std::vector<const void*> fields;
    from.forEachField([&](const char*, const auto& value) { fields.push_back(&value); });
    BattleShot to;
    size_t i = 0;
    to.forEachField([&](const char*, auto& value) {
        value = *static_cast<const std::remove_reference_t<decltype(value)>*>(fields[i++]);
    });
    EXPECT_EQ(to.type, 3);
    EXPECT_EQ(to.speed, 100);
    EXPECT_EQ(to.damage, -20);
    EXPECT_EQ(to.shooterId, 5);
    EXPECT_EQ(to.targetId, 9);
    EXPECT_EQ(to.position, from.position);
    EXPECT_EQ(to.start, from.start);
    EXPECT_EQ(to.vector, from.vector);
    EXPECT_EQ(to.seconds, from.seconds);
    EXPECT_EQ(to.elapsed, 0.125f);
    EXPECT_EQ(to.isOver, from.isOver);
}

} // namespace
