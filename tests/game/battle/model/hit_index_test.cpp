// The hit index answers what the plain scan over the list answers: the first enemy a projectile touches,
// every enemy an area effect reaches in list order, on fields sparse and dense, on cell borders, with long,
// wide, flipped and not-a-number boxes, and as kills take enemies out of the list one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "battle/model/BattleGrid.h"
#include "battle/model/ShotHits.h"

namespace {

using battlemodel::HitIndex;
using shots::BattleRect;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Unit {
    bool tower = false;
    BattleRect box;
    BattlePoint middle;
    uint32_t given = 0; // its list position when the index was built
};

// The scan the battle ran before the index: the first enemy in list order whose box touches.
size_t scanFirst(const std::vector<Unit>& list, BattlePoint at) {
    for (size_t j = 0; j < list.size(); ++j)
        if (!list[j].tower && shots::projectileTouches(at, list[j].box))
            return j;
    return SIZE_MAX;
}

std::vector<size_t> scanReach(const std::vector<Unit>& list, BattlePoint at, float reach) {
    std::vector<size_t> reached;
    for (size_t j = 0; j < list.size(); ++j)
        if (!list[j].tower && shots::areaTouches(at, reach, list[j].middle))
            reached.push_back(j);
    return reached;
}

void build(HitIndex& index, std::vector<Unit>& list) {
    index.begin(list.size());
    for (size_t j = 0; j < list.size(); ++j) {
        list[j].given = static_cast<uint32_t>(j);
        if (!list[j].tower)
            index.add(j, list[j].box, list[j].middle);
    }
    index.finish();
}

// Every shot and every reach against the scan; returns how many touches were found, so a field that
// finds nothing shows.
int expectSameHits(HitIndex& index, const std::vector<Unit>& list, const std::vector<BattlePoint>& shotsAt,
                   const char* when) {
    const float reaches[] = {0, 0.5f, 30, 64, 100, 250.7f, 5000, kInf, kNaN, -3};
    int touches = 0;
    for (const BattlePoint at : shotsAt) {
        const size_t scanned = scanFirst(list, at);
        const uint32_t first = index.firstTouchedBy(at);
        const size_t indexed = first == HitIndex::kNone ? SIZE_MAX : index.now(first);
        EXPECT_EQ(indexed, scanned) << when << ", projectile at " << at.x << ", " << at.y;
        if (scanned != SIZE_MAX) {
            ++touches;
            EXPECT_EQ(list[scanned].given, first) << when;
        }
        for (const float reach : reaches) {
            const std::vector<size_t> expected = scanReach(list, at, reach);
            std::vector<size_t> got;
            for (const uint32_t reached : index.reachedBy(at, reach))
                got.push_back(index.now(reached));
            EXPECT_EQ(got, expected) << when << ", area at " << at.x << ", " << at.y << " reach " << reach;
            touches += static_cast<int>(expected.size());
        }
        if (::testing::Test::HasFailure())
            return touches; // one field's first difference is enough to read
    }
    return touches;
}

struct Field {
    const char* name;
    int units;
    float width, height; // where they stand
    float boxW, boxH;    // their hit boxes (negative: flipped)
    float lattice;       // > 0: places, sizes and shots on this lattice (cell borders)
};

TEST(HitIndex, HitsWhatTheScanInListOrderHits) {
    const Field fields[] = {
        {"sparse", 60, 3000, 2000, 60, 80, 0},
        {"dense", 1200, 840, 480, 60, 80, 0},
        {"on cell borders", 300, 640, 640, 64, 64, 64},
        {"on half-cell borders", 300, 640, 640, 32, 96, 32},
        {"long boxes", 200, 2000, 600, 3000, 4, 0},
        {"boxes over a few cells", 300, 1500, 900, 300, 10, 0},
        {"tall boxes", 200, 2000, 600, 5, 1500, 0},
        {"flipped boxes", 400, 900, 600, -30, -35, 0},
        {"on one spot", 300, 1, 1, 40, 40, 0},
    };
    std::mt19937 random(23);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        std::uniform_real_distribution<float> x(0, f.width), y(0, f.height), size(0.5f, 1.5f);
        auto onLattice = [&](float v) { return f.lattice > 0 ? std::round(v / f.lattice) * f.lattice : v; };
        std::vector<Unit> list;
        for (int i = 0; i < f.units; ++i) {
            Unit u;
            u.tower = random() % 4 == 0;
            const BattlePoint at{onLattice(x(random)), onLattice(y(random))};
            const float scale = f.lattice > 0 ? 1 : size(random);
            u.box = {at, f.boxW * scale, f.boxH * scale};
            u.middle = {at.x + u.box.width / 2, at.y + u.box.height / 2};
            list.push_back(u);
        }
        // Boxes and middles that are not numbers or lie at no finite place, between the others.
        list[3].box = {{kNaN, 10}, 60, 80}; // touches every projectile
        list[4].box = {{10, 10}, kNaN, 80};
        list[5].middle = {kNaN, 10};
        list[6].box = {{-kInf, 10}, 60, 80};
        list[6].middle = {kInf, 10};
        for (int i = 3; i <= 6; ++i)
            list[static_cast<size_t>(i)].tower = false;
        std::vector<BattlePoint> shotsAt;
        std::uniform_real_distribution<float> sx(-100, f.width + 100), sy(-100, f.height + 100);
        for (int i = 0; i < 100; ++i) {
            BattlePoint at{sx(random), sy(random)};
            if (f.lattice > 0 && i % 2 == 0) // the projectile's edges on the lattice too
                at = {onLattice(at.x) + shots::kHitBox / 2.0f, onLattice(at.y) - shots::kHitBox / 2.0f};
            shotsAt.push_back(at);
        }
        shotsAt.push_back({kNaN, 5});
        shotsAt.push_back({kInf, 5});
        shotsAt.push_back({5, -kInf});

        // Without the not-a-number boxes first (every projectile would stop at one), then with them.
        std::vector<Unit> plain = list;
        for (int i = 3; i <= 4; ++i)
            plain[static_cast<size_t>(i)].tower = true;
        for (std::vector<Unit>* units : {&plain, &list}) {
            HitIndex index;
            build(index, *units);
            EXPECT_GT(expectSameHits(index, *units, shotsAt, "as built"), 0);

            // Kills take a third of the enemies out of the list, one at a time.
            std::vector<Unit> left = *units;
            for (int kill = 0; kill < f.units / 3 && !::testing::Test::HasFailure(); ++kill) {
                const size_t j = random() % left.size();
                if (left[j].tower)
                    continue;
                index.gone(left[j].given);
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(j));
                if (kill % (f.units / 12 + 1) == 0)
                    expectSameHits(index, left, shotsAt, "after kills");
            }
            expectSameHits(index, left, shotsAt, "after the kills");
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

// The index keeps its room: built again over a field no larger, it answers for the new field alone.
TEST(HitIndex, BuiltAgainItForgetsTheLastField) {
    HitIndex index;
    std::vector<Unit> first(50), second(20);
    for (size_t i = 0; i < first.size(); ++i)
        first[i].box = {{static_cast<float>(i) * 100, 0}, 60, 80};
    for (size_t i = 0; i < second.size(); ++i)
        second[i].box = {{static_cast<float>(i) * 100 + 5000, 0}, 60, 80};
    build(index, first);
    ASSERT_EQ(index.firstTouchedBy({330, 40}), 3u);
    index.gone(3);
    ASSERT_EQ(index.firstTouchedBy({330, 40}), HitIndex::kNone) << "the killed one is not hit";
    EXPECT_EQ(index.now(4), 3u);
    build(index, second);
    EXPECT_EQ(index.firstTouchedBy({330, 40}), HitIndex::kNone) << "the first field is gone";
    EXPECT_EQ(index.firstTouchedBy({5330, 40}), 3u) << "and the kill with it";
    EXPECT_EQ(index.now(3), 3u);
}

} // namespace
