// What the battle code expects of its content: every map marks its path as unbuildable, every picture
// lets enemies leave before the last waypoint, every body has its sequences and tags and fires at a fair
// cadence, every effect completes, and the frames and digit strips exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/BattleRules.h"
#include "battle/model/BattleTables.h"
#include "battle/view/BattleScenes.h"
#include "engine/animation_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "engine/tmx.h"
#include "game/game_test_support.h"

namespace {

// Counts how often a sequence reports its end. It is an eng::Ref because the manager calls back
// through a target object and one of its methods.
class Completion : public eng::Ref {
public:
    Completion() = default;
    void done() { ++count; }
    int count = 0;
};

// Seconds until the running sequence of `root` calls back (stepping its manager by hand), -1 if never.
float secondsToComplete(eng::AnimationManager* manager, const std::string& sequence) {
    // The RefPtr keeps the counter alive while the manager is stepped, even if the autorelease
    // pool lets go of it.
    eng::RefPtr<Completion> completion(eng::autoreleased(new Completion()));
    // A null manager or a sequence that cannot be started gives -1. An empty name starts nothing
    // and times whatever is already running.
    if (!manager || (!sequence.empty() && !manager->runAnimationsForSequenceNamed(sequence)))
        return -1;
    manager->setAnimationCompletedCallback(completion.get(), &Completion::done);
    // This is simulated time in steps of 0.05, so results are rounded up: a sequence of 0.12
    // completes in the third step and gives 0.15. The 20 second limit ends the loop for a sequence
    // that never calls back.
    float t = 0;
    for (; t < 20 && completion->count == 0; t += 0.05f)
        manager->update(0.05f);
    // The manager lives on after this function and the counter does not, so the callback is
    // removed before returning.
    manager->setAnimationCompletedCallback(nullptr, eng::VoidHandler(nullptr));
    return completion->count ? t : -1;
}

// The game start and the sprite sheet are needed once for the whole suite. The pool is drained
// after each test because no main loop runs here to release autoreleased objects.
class BattleContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gametest::startGame();
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("game/gameres0.plist", "game/gameres0.pvr");
    }
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }
};

// Follows each stage's waypoints cell by cell and expects a tile in "layer_0" under each cell that
// lies on the map. A gap would leave a spot on the road that the map does not block.
TEST_F(BattleContent, EveryMapMarksItsDrawnPathAsUnbuildable) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        // Stages come in groups of eight, and the first argument is the group: stage 17 gives 17 /
        // 8 = 2.
        int n = rules::mapNumber(stage / 8, stage);
        auto map = eng::readTmxFile(rules::tileMapFile(n));
        ASSERT_TRUE(map) << rules::tileMapFile(n);
        EXPECT_EQ(map->tileWidth, 80);
        EXPECT_EQ(map->tileHeight, 80);
        // The row conversion 9 - row below is right only for maps ten rows high.
        EXPECT_EQ(map->height, 10);
        ASSERT_NE(map->layer("layer_0"), nullptr) << n;
        for (int i = 0; i + 1 < kPathPoints; ++i) {
            MapCell a = map_point[stage][i], b = map_point[stage][i + 1];
            // A point of (0, 0) ends the list, so that cell cannot serve as a real waypoint.
            if (b.col == 0 && b.row == 0)
                break;
            // Walked along x first when a leg changes both (the enemy jumps to the row at the waypoint).
            int col = a.col, row = a.row;
            // Stops before b, which is checked as the start of the next leg. From (12, 7) to (12,
            // 5) it looks at rows 7 and 6.
            while (col != b.col || row != b.row) {
                // Paths may begin or end outside the map, such as at column -1, where there is no
                // tile to look up.
                if (col >= 0 && col < map->width) {
                    // Path rows count from the bottom and tile rows from the top, so path row 7 is
                    // tile row 2. A gid of 0 means an empty cell.
                    EXPECT_NE(map->gidAt("layer_0", col, 9 - row), 0u)
                        << "stage " << stage << " map " << n << " path cell (" << col << ", " << row << ")";
                }
                if (col != b.col)
                    col += b.col > col ? 1 : -1;
                else
                    row += b.row > row ? 1 : -1;
            }
        }
    }
}

// The widest enemy body is found first, then each stage is measured against it, so that even this
// enemy is wholly past the picture when it reaches the last waypoint.
TEST_F(BattleContent, EnemiesLeaveEveryPictureBeforeTheLastWaypoint) {
    float widest = 0;
    // Unit kinds are numbered with towers first; enemies run from kTowerKinds up to kUnitKinds -
    // 1.
    for (int kind = kTowerKinds; kind < kUnitKinds; ++kind) {
        eng::RefPtr<eng::Node> body = readBattleScene(rules::bodyFile(kind, 1));
        ASSERT_TRUE(body) << kind;
        widest = std::max(widest, body->getContentSize().width);
    }
    for (int stage = 0; stage < kStageCount; ++stage) {
        int n = rules::mapNumber(stage / 8, stage);
        eng::Texture2D* picture = eng::TextureCache::instance().addImage(rules::backgroundPicture(n));
        ASSERT_NE(picture, nullptr) << rules::backgroundPicture(n);
        int last = 0;
        // Moves on while the next point is in use, meaning that either coordinate is not zero, and
        // so stops at the last real waypoint.
        while (last + 1 < kPathPoints && (map_point[stage][last + 1].col || map_point[stage][last + 1].row))
            ++last;
        float width = picture->getContentSize().width;
        // Half a body is taken off because the enemy is centred on the waypoint. With a widest
        // body of 80, the picture must end more than 40 before that centre.
        EXPECT_LT(width, rules::waypointCentre(stage, last).x - widest / 2) << "stage " << stage;
        EXPECT_GE(width, 960) << "stage " << stage << " fills the screen";
    }
}

TEST_F(BattleContent, TowerBodiesStandAttackAndTurn) {
    for (int kind = 0; kind < kTowerKinds; ++kind) {
        for (int level = 1; level <= 3; ++level) {
            std::string file = rules::bodyFile(kind, level);
            eng::RefPtr<eng::Node> body = readBattleScene(file);
            ASSERT_TRUE(body) << file;
            auto* sprite = dynamic_cast<eng::Sprite*>(body.get());
            ASSERT_NE(sprite, nullptr) << file << ": a sprite for the unit batch";
            // Sprites in one batch are drawn from a single texture, so a body cut from another
            // picture could not join it.
            EXPECT_EQ(sprite->getTexture(), eng::TextureCache::instance().addImage("game/gameres0.pvr"))
                << file;
            eng::AnimationManager* manager = animationOf(body);
            float stand = secondsToComplete(manager, "stand");
            float attack = secondsToComplete(manager, "attack");
            EXPECT_GT(stand, 0) << file << " \"stand\" completes";
            EXPECT_GT(attack, 0) << file << " \"attack\" completes";
            // One stand and one attack together set the pace of fire, which must lie between 0.6
            // and 1.5 seconds. The slack of 0.06 is just over one 0.05 step of the measurement.
            EXPECT_GE(stand + attack, 0.6f - 0.06f) << file;
            EXPECT_LE(stand + attack, 1.5f + 0.06f) << file;
            // Only kinds 2 and 3 are required to have a child with tag 0.
            if (kind == 2 || kind == 3) {
                EXPECT_NE(body->getChildByTag(0), nullptr) << file << ": the turret";
            }
            EXPECT_EQ(body->getChildByTag(1), nullptr) << file << ": tag 1 is kept for the slow-down";
            // Stops the sequences started above before the body is released.
            body->cleanup();
        }
    }
}

// Enemy bodies are read at level 1 only and need a single sequence, "run"; a result of -1 would
// mean that it is missing or never completes.
TEST_F(BattleContent, EnemyBodiesRun) {
    for (int kind = kTowerKinds; kind < kUnitKinds; ++kind) {
        std::string file = rules::bodyFile(kind, 1);
        eng::RefPtr<eng::Node> body = readBattleScene(file);
        ASSERT_TRUE(body) << file;
        EXPECT_NE(dynamic_cast<eng::Sprite*>(body.get()), nullptr) << file;
        EXPECT_GT(secondsToComplete(animationOf(body), "run"), 0) << file;
        body->cleanup();
    }
}

TEST_F(BattleContent, EffectsPlayAnAnimationThatCompletes) {
    const char* effects[] = {"game/yangguanggongji", "game/xuehuagongji",  "game/huoyangongji",
                             "game/jizhongxiaoguo",  "game/siwangxiaoguo", "game/jiansuxiaoguo",
                             "game/shengli",         "game/shibai"};
    for (const char* file : effects) {
        eng::RefPtr<eng::Node> root = readBattleScene(file);
        ASSERT_TRUE(root) << file;
        eng::AnimationManager* manager = animationOf(root);
        ASSERT_NE(manager, nullptr) << file;
        // Asked before any stepping, because the next check passes an empty name and so relies on
        // a sequence already running.
        EXPECT_FALSE(manager->getRunningSequenceName().empty()) << file << " plays when read";
        EXPECT_GT(secondsToComplete(manager, ""), 0) << file;
        root->cleanup();
    }
}

// Frames are looked up by name in the loaded sheet, so a missing one is caught here and not during
// a battle.
TEST_F(BattleContent, FramesAndDigitStrips) {
    std::vector<std::string> frames = {"yingzi.png", "jiahao.png", "gongjifanwei.png", "jiemiantubiao3.png",
                                       "xue1.png",   "xue2.png",   "xue3.png"};
    // Adds 6 types times 3 levels, 18 bullet frames, named by the same rule function that the
    // battle code provides.
    for (int type = 0; type <= 5; ++type)
        for (int level = 1; level <= 3; ++level)
            frames.push_back(rules::bulletFrame(type, level));
    for (const std::string& frame : frames)
        EXPECT_TRUE(eng::SpriteFrameCache::instance().hasSpriteFrame(frame)) << frame;
    eng::SpriteFrame* circle = eng::SpriteFrameCache::instance().spriteFrameByName("gongjifanwei.png");
    ASSERT_NE(circle, nullptr);
    // A reach of 100 is a radius, so the circle is about 200 across; widths from 192 to 208 pass.
    EXPECT_NEAR(circle->getOriginalSize().width, 200, 8) << "drawn for a reach of 100";
    // A strip is a row of equally wide cells, so its size must match exactly or digits would be
    // cut in the wrong place. The first has 11 cells of 35, 385 in all, and the other two have 10
    // cells of 12, which makes 120.
    struct Strip {
        const char* file;
        float width, height;
    } strips[] = {
        {"game/num.png", 11 * 35, 46}, {"game/num0.png", 10 * 12, 20}, {"game/num1.png", 10 * 12, 20}};
    for (const Strip& s : strips) {
        eng::Texture2D* t = eng::TextureCache::instance().addImage(s.file);
        ASSERT_NE(t, nullptr) << s.file;
        EXPECT_EQ(t->getContentSize().width, s.width) << s.file;
        EXPECT_EQ(t->getContentSize().height, s.height) << s.file;
    }
}

} // namespace
