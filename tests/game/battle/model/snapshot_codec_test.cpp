// The snapshot codec over the records' field visitors: what it writes reads back field for field, a
// change of any field's name or kind changes the layout mark, and every damaged or hostile input is
// refused with the field it failed at, never read past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "battle/model/BattleSnapshotRecord.h"
#include "battle/model/SnapshotCodec.h"

namespace {

// A battle as a snapshot holds it: every field away from its default, two units and a shot.
BattleSnapshotRecord sample() {
    BattleSnapshotRecord r;
    r.stage = 9;
    r.mapSet = 1;
    r.state.need_bo = 14;
    r.state.cur_bo = 3;
    r.state.cur_bo_m = 4;
    r.state.create_mon_frame_cur = -37;
    r.state.start_mId = 12;
    r.state.start_pos = {453, 5.5f};
    r.state.inSys = true;
    r.state.teach_state = 2;
    r.state.haseMoved = true;
    r.state.random.seed(77);
    r.state.random.next();
    r.state.tick = 123456789012L;
    r.state.livesAtStart = 40;
    r.money = 98765;
    r.lives = 17;
    r.tutorialShown = true;
    r.speed = 3;
    r.mainPos = {-213.25f, 640};
    r.tickPhase = 1.0 / 60;
    SavedUnit tower;
    tower.unit.kind = 3;
    tower.unit.isTower = true;
    tower.unit.level = 2;
    tower.unit.mId = 2;
    tower.unit.range = 210;
    tower.unit.attack = 25;
    tower.unit.price = 225;
    tower.unit.state = 1;
    tower.unit.targetId = 11;
    tower.unit.targetId2 = 7;
    tower.unit.actionDone = true;
    tower.unit.isAlive = true;
    tower.unit.hp = tower.unit.maxHp = 0;
    tower.at = {520, 280};
    tower.unit.cycleTime = 0.35f;
    tower.unit.attackLength = 0.6f;
    tower.unit.pos = {520, 280};
    tower.turretTurn = -123.5f;
    SavedUnit enemy;
    enemy.unit.kind = 12;
    enemy.unit.mId = 11;
    enemy.unit.hp = -3;
    enemy.unit.maxHp = 94;
    enemy.unit.speed = 1;
    enemy.unit.dir = 3;
    enemy.unit.pathIndex = 6;
    enemy.unit.slowFrames = 39;
    enemy.unit.hurtFrames = 12;
    enemy.unit.isAlive = true;
    enemy.unit.level = 1;
    enemy.at = {881.5f, 402.75f};
    enemy.unit.cycleTime = 0.05f;
    enemy.unit.pos = {881.5f, 402.75f};
    r.units = {tower, enemy};
    SavedShot shot;
    shot.shot.type = 7;
    shot.shot.damage = -10;
    shot.shot.speed = 4;
    shot.shot.shooterId = 2;
    shot.shot.position = {146, 560};
    shot.shot.seconds = 0.8f;
    shot.shot.elapsed = 0.25f;
    shot.turn = 90;
    r.shots = {shot};
    return r;
}

TEST(SnapshotCodec, ABattleReadsBackFieldForField) {
    const BattleSnapshotRecord in = sample();
    const std::string bytes = snapshot::encode(in);
    BattleSnapshotRecord out;
    std::string error;
    ASSERT_TRUE(snapshot::decode(bytes, out, error)) << error;
    // Written again, the decoded record gives the same bytes: no field was lost or changed.
    EXPECT_EQ(snapshot::encode(out), bytes);
    EXPECT_EQ(out.state.tick, in.state.tick);
    EXPECT_EQ(out.state.random.x, in.state.random.x);
    EXPECT_EQ(out.state.random.next(), BattleSnapshotRecord(in).state.random.next());
    EXPECT_EQ(out.state.create_mon_frame_cur, -37);
    EXPECT_EQ(out.state.start_pos.y, 5.5f);
    EXPECT_TRUE(out.state.haseMoved);
    EXPECT_EQ(out.mainPos.x, -213.25f);
    ASSERT_EQ(out.units.size(), 2u);
    EXPECT_EQ(out.units[0].unit.targetId2, 7);
    EXPECT_TRUE(out.units[0].unit.actionDone);
    EXPECT_EQ(out.units[0].turretTurn, -123.5f);
    EXPECT_EQ(out.units[1].unit.hp, -3);
    EXPECT_EQ(out.units[1].at.y, 402.75f);
    ASSERT_EQ(out.shots.size(), 1u);
    EXPECT_EQ(out.shots[0].shot.damage, -10);
    EXPECT_EQ(out.shots[0].shot.shooterId, 2);
    EXPECT_EQ(out.shots[0].shot.elapsed, 0.25f);
    EXPECT_EQ(out.tickPhase, in.tickPhase);
    EXPECT_EQ(battlemodel::checkRanges(out), "");
}

// Every field is in the bytes: one byte changed anywhere gives another record (or a refusal).
TEST(SnapshotCodec, EveryByteIsSomeField) {
    const std::string bytes = snapshot::encode(sample());
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        BattleSnapshotRecord out;
        std::string error;
        if (snapshot::decode(changed, out, error)) {
            EXPECT_NE(snapshot::encode(out), bytes) << "byte " << i;
        }
    }
}

TEST(SnapshotCodec, CutShortOrOverlongIsRefusedAtEveryLength) {
    const std::string bytes = snapshot::encode(sample());
    for (size_t n = 0; n < bytes.size(); ++n) {
        BattleSnapshotRecord out;
        std::string error;
        EXPECT_FALSE(snapshot::decode(std::string_view(bytes).substr(0, n), out, error)) << n;
        EXPECT_TRUE(error.find("cut short") != std::string::npos ||
                    error.find("counts more items than there are bytes") != std::string::npos)
            << n << ": " << error;
    }
    BattleSnapshotRecord out;
    std::string error;
    EXPECT_FALSE(snapshot::decode(bytes + "x", out, error));
    EXPECT_NE(error.find("1 bytes are left"), std::string::npos) << error;
}

// Records small enough to find each field's bytes.
struct Inner {
    int a = 0;
    bool b = false;
    float f = 0;
    template <typename V> void forEachField(V&& v) {
        v("a", a);
        v("b", b);
        v("f", f);
    }
    template <typename V> void forEachField(V&& v) const {
        v("a", a);
        v("b", b);
        v("f", f);
    }
};
struct Outer {
    std::vector<Inner> items;
    BattleRandom random;
    template <typename V> void forEachField(V&& v) {
        v("items", items);
        v("random", random);
    }
    template <typename V> void forEachField(V&& v) const {
        v("items", items);
        v("random", random);
    }
};
struct Renamed {
    int x = 0;
    bool b = false;
    float f = 0;
    template <typename V> void forEachField(V&& v) const {
        v("x", x);
        v("b", b);
        v("f", f);
    }
};
struct Retyped {
    long a = 0;
    bool b = false;
    float f = 0;
    template <typename V> void forEachField(V&& v) const {
        v("a", a);
        v("b", b);
        v("f", f);
    }
};
struct Grown {
    int a = 0;
    bool b = false;
    float f = 0;
    int added = 0;
    template <typename V> void forEachField(V&& v) const {
        v("a", a);
        v("b", b);
        v("f", f);
        v("added", added);
    }
};

std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
std::string floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}
std::string u64(uint64_t v) {
    return u32(static_cast<uint32_t>(v)) + u32(static_cast<uint32_t>(v >> 32));
}

TEST(SnapshotCodec, LayoutMarkFollowsEveryFieldsNameAndKind) {
    const uint64_t base = snapshot::layoutOf<Inner>();
    EXPECT_EQ(base, snapshot::layoutOf<Inner>());
    EXPECT_NE(base, snapshot::layoutOf<Renamed>());
    EXPECT_NE(base, snapshot::layoutOf<Retyped>());
    EXPECT_NE(base, snapshot::layoutOf<Grown>());
    EXPECT_NE(snapshot::layoutOf<Outer>(), base);
    EXPECT_NE(battlemodel::snapshotBuild(), 0u);
}

// Hostile bytes for an Outer: one item list, then the generator.
TEST(SnapshotCodec, HostileValuesAreRefusedByField) {
    const std::string goodItem = u32(5) + std::string(1, '\1') + floatBits(2.5f);
    const std::string goodRandom = u64(0x330E);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error; // empty: reads
    } cases[] = {
        {"a sound record", u32(1) + goodItem + goodRandom, ""},
        {"a bool of 2", u32(1) + u32(5) + std::string(1, '\2') + floatBits(2.5f) + goodRandom,
         "field \"b\" is not a bool"},
        {"a NaN", u32(1) + u32(5) + std::string(1, '\1') + floatBits(std::nanf("")) + goodRandom,
         "field \"f\" is not a finite number"},
        {"an infinity",
         u32(1) + u32(5) + std::string(1, '\0') + floatBits(std::numeric_limits<float>::infinity()) +
             goodRandom,
         "field \"f\" is not a finite number"},
        {"a list past its cap", u32(snapshot::kMaxListItems + 1) + goodItem + goodRandom,
         "field \"items\" holds 4097 items, past the cap"},
        {"a list of four billion", u32(0xFFFFFFFFu) + goodItem, "past the cap"},
        {"a count past the bytes", u32(1000) + goodItem + goodRandom,
         "counts more items than there are bytes"},
        {"a generator past 48 bits", u32(0) + u64(1ULL << 48),
         "field \"random\" is past the generator's 48 bits"},
        {"an item cut short", u32(2) + goodItem + u32(5), "is cut short"},
    };
    for (const Case& c : cases) {
        Outer out;
        std::string error;
        const bool ok = snapshot::decode(c.bytes, out, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(ok) << c.what << ": " << error;
            ASSERT_EQ(out.items.size(), 1u);
            EXPECT_EQ(out.items[0].a, 5);
            EXPECT_EQ(out.items[0].f, 2.5f);
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

// The ranges a decoded battle must keep: each case breaks one of them.
TEST(SnapshotCodec, RangeChecksRefuseWhatNoBattleReaches) {
    struct Case {
        const char* what;
        void (*change)(BattleSnapshotRecord&);
        const char* error;
    } cases[] = {
        {"stage 24", [](BattleSnapshotRecord& r) { r.stage = 24; }, "the stage 24"},
        {"stage -1", [](BattleSnapshotRecord& r) { r.stage = -1; }, "the stage -1"},
        {"map set 3", [](BattleSnapshotRecord& r) { r.mapSet = 3; }, "the map set 3"},
        {"coins below zero", [](BattleSnapshotRecord& r) { r.money = -1; }, "the coins -1"},
        {"coins past the cap", [](BattleSnapshotRecord& r) { r.money = 100'000'000; }, "the coins"},
        {"speed 4", [](BattleSnapshotRecord& r) { r.speed = 4; }, "the speed 4"},
        {"waves not the stage's", [](BattleSnapshotRecord& r) { r.state.need_bo = 20; }, "the stage's waves"},
        {"a wave past the last", [](BattleSnapshotRecord& r) { r.state.cur_bo = 16; }, "the wave 16"},
        {"an ended battle", [](BattleSnapshotRecord& r) { r.state.isInGameEnd = true; }, "has ended"},
        {"a unit kind 19", [](BattleSnapshotRecord& r) { r.units[1].unit.kind = 19; }, "a unit's kind 19"},
        {"a tower of an enemy kind", [](BattleSnapshotRecord& r) { r.units[0].unit.kind = 8; },
         "a unit's kind"},
        {"two units of one id", [](BattleSnapshotRecord& r) { r.units[1].unit.mId = 2; }, "a unit's id 2"},
        {"an id not given yet", [](BattleSnapshotRecord& r) { r.units[1].unit.mId = 12; }, "a unit's id 12"},
        {"level 4", [](BattleSnapshotRecord& r) { r.units[0].unit.level = 4; }, "level or life"},
        {"life past full", [](BattleSnapshotRecord& r) { r.units[1].unit.hp = 95; }, "level or life"},
        {"a way off the path", [](BattleSnapshotRecord& r) { r.units[1].unit.pathIndex = 20; },
         "a unit's way"},
        {"a unit far away", [](BattleSnapshotRecord& r) { r.units[1].at.x = 1e9f; }, "a unit's place"},
        {"a unit's record far away", [](BattleSnapshotRecord& r) { r.units[1].unit.pos.y = -1e9f; },
         "a unit's place"},
        {"a cycle clock past any cycle", [](BattleSnapshotRecord& r) { r.units[0].unit.cycleTime = 1e6f; },
         "a unit's place"},
        {"a chosen tower that is an enemy", [](BattleSnapshotRecord& r) { r.state.cur_sel_monId = 11; },
         "the chosen tower"},
        {"a clock past its tick", [](BattleSnapshotRecord& r) { r.tickPhase = 0.07; }, "the clock's phase"},
        {"a shot flown for a minute", [](BattleSnapshotRecord& r) { r.shots[0].shot.elapsed = 61; },
         "a shot's place or flight"},
        {"a shot of kind 9", [](BattleSnapshotRecord& r) { r.shots[0].shot.type = 9; }, "a shot's kind"},
        {"a shot's hit past any tower's", [](BattleSnapshotRecord& r) { r.shots[0].shot.damage = 200000; },
         "a shot's kind"},
    };
    for (const Case& c : cases) {
        BattleSnapshotRecord r = sample();
        ASSERT_EQ(battlemodel::checkRanges(r), "");
        c.change(r);
        const std::string error = battlemodel::checkRanges(r);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": \"" << error << "\"";
    }
}

} // namespace
