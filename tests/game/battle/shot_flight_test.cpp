// The model's shots against the engine's own timing: a projectile's flight equals a timed move in a
// sequence with its end call, frame by frame and to the bit; an area effect ends on the frame its file's
// animation ends, and reaches as far as the box of the effect's tree at its end says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/BattleRules.h"
#include "battle/model/BattleTables.h"
#include "battle/model/ShotFlight.h"
#include "battle/model/ShotHits.h"
#include "battle/view/BattleScenes.h"
#include "battle/view/HitEffects.h"
#include "battle_test_support.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/action_manager.h"
#include "engine/animation_manager.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

namespace {

eng::ActionManager& actions() {
    return eng::Director::instance().getActionManager();
}

struct Flight {
    eng::Vec2 start;
    eng::Vec2 vector;
    int speed;
    float dt;
};

// Shots of the battle's speeds over the vectors towers shoot (long, short, steep, backwards, tiny, none),
// at the frame times the game and its tests step (1/60 s, a tick's 0.05 s, a slow frame).
TEST(ShotFlightTiming, AProjectileFliesAsTheEnginesTimedMove) {
    const Flight flights[] = {
        {{400, 300}, {255.0f, -97.5f}, 50, 1 / 60.0f},
        {{400, 300}, {255.0f, -97.5f}, 50, 0.05f},
        {{120.5f, 640}, {-33.25f, 410.75f}, 40, 1 / 60.0f},
        {{80, 160}, {0.375f, 0.25f}, 70, 1 / 60.0f},
        {{1000, 88}, {-612.0f, -3.0f}, 100, 0.05f},
        {{2.5f, 3.5f}, {1500.0f, 1125.0f}, 30, 0.0371f},
        {{555, 444}, {0, 0}, 30, 1 / 60.0f},
        {{-40, 720}, {7.0f, -9.0f}, 100, 0.2f},
    };
    for (const Flight& f : flights) {
        eng::RefPtr<eng::Node> node(eng::Node::create());
        node->setPosition(f.start);
        bool ended = false;
        const float seconds = rules::flightTime(f.vector, f.speed);
        actions().addAction(eng::Sequence::create(eng::MoveBy::create(seconds, f.vector),
                                                  eng::CallFuncN::create([&](eng::Node*) { ended = true; })),
                            node.get(), false);
        BattleShot shot = shots::projectile(0, f.speed, {f.start.x, f.start.y}, {f.vector.x, f.vector.y});
        ASSERT_EQ(shot.seconds, seconds);
        int frame = 0;
        for (; frame < 10000 && !(ended && shot.isOver); ++frame) {
            actions().update(f.dt);
            shots::advance(shot, f.dt);
            ASSERT_EQ(shot.position.x, node->getPositionX())
                << "frame " << frame << " of " << seconds << " s";
            ASSERT_EQ(shot.position.y, node->getPositionY())
                << "frame " << frame << " of " << seconds << " s";
            ASSERT_EQ(shot.isOver, ended) << "frame " << frame << " of " << seconds << " s";
        }
        EXPECT_TRUE(shot.isOver);
        EXPECT_NEAR(frame, std::max(1.0f, std::ceil(seconds / f.dt)), 1) << "a flight of " << seconds << " s";
        node->stopAllActions();
    }
}

class AreaEffectTiming : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(battletest::startBattle(3), nullptr); }
};

// Each area effect of the battle: the tree's animation ends on the frame the shot of the file's length
// ends, and at its end the tree's box gives the reach the model computes, wherever the effect stands.
TEST_F(AreaEffectTiming, AnAreaEffectEndsAndReachesAsItsTree) {
    for (int kind = shots::kFirstAreaKind; kind < kBulletKinds; ++kind) {
        const shots::AreaEffectShape& shape = HitEffects::instance().shapeOf(bulletNames[kind]);
        ASSERT_TRUE(shape.found) << bulletNames[kind];
        for (float dt : {1 / 60.0f, 0.05f}) {
            eng::RefPtr<eng::Node> tree(readBattleScene(bulletNames[kind]));
            eng::AnimationManager* manager = animationOf(tree.get());
            ASSERT_NE(manager, nullptr);
            actions().resumeTarget(tree.get());
            BattleShot shot = shots::areaEffect(kind, {0, 0}, shape.seconds);
            int frame = 0;
            for (; frame < 1000 && manager->isDriving(); ++frame) {
                ASSERT_FALSE(shot.isOver) << bulletNames[kind] << " frame " << frame;
                actions().update(dt);
                shots::advance(shot, dt);
            }
            EXPECT_TRUE(shot.isOver) << bulletNames[kind] << " ends with its animation";
            EXPECT_GT(frame, 2) << bulletNames[kind];
            for (eng::Vec2 at : {eng::Vec2(0, 0), eng::Vec2(417.3f, 233.9f), eng::Vec2(-81.25f, 1279.5f),
                                 eng::Vec2(1021.7f, 96.01f)}) {
                tree->setPosition(at);
                EXPECT_EQ(shots::areaReach(shape, {at.x, at.y}), rules::areaReach(tree->boundingBox()))
                    << bulletNames[kind] << " at " << at.x << ", " << at.y;
            }
            tree->stopAllActions();
        }
    }
}

// A file that gives no tree makes an effect that ends on its first frame and touches nothing.
TEST_F(AreaEffectTiming, AnEffectWithoutItsFileEndsAtOnceAndTouchesNothing) {
    const shots::AreaEffectShape& shape = HitEffects::instance().shapeOf("game/no_such_effect");
    EXPECT_FALSE(shape.found);
    BattleShot shot = shots::areaEffect(6, {10, 10}, shape.seconds);
    shots::advance(shot, 1 / 60.0f);
    EXPECT_TRUE(shot.isOver);
}

} // namespace
