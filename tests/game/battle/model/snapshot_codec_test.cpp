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
    BattleWorld& w = r.world;
    w.stage = 9;
    r.mapSet = 1;
    // The figures of this record have to fit each other, because the range test starts from it and
    // expects no complaint: 14 waves belong to stage 9, and the same stage with 20 is refused.
    // Change one of the two and the other must follow.
    w.state.need_bo = 14;
    w.state.cur_bo = 3;
    w.state.cur_bo_m = 4;
    w.state.create_mon_frame_cur = -37;
    // Ids below this one count as given. The units here carry 2 and 11, and the range cases show
    // that a unit or an undo naming 12 is refused.
    w.state.start_mId = 12;
    w.state.start_pos = {453, 5.5f};
    w.state.inSys = true;
    w.state.teach_state = 2;
    w.state.haseMoved = true;
    // Drawing once after seeding leaves the generator in the middle of its sequence, so a decode
    // that only restored a fresh seed would show up.
    w.state.random.seed(77);
    w.state.random.next();
    // Larger than 32 bits can hold (about 4.29 billion), so losing the upper half on the way
    // through the bytes would break the round trip.
    w.state.tick = 123456789012L;
    w.state.livesAtStart = 40;
    w.money = 98765;
    w.lives = 17;
    r.tutorialShown = true;
    r.speed = 3;
    r.mainPos = {-213.25f, 640};
    r.tickPhase = 1.0 / 60;
    BattleUnit tower;
    tower.kind = 3;
    tower.isTower = true;
    tower.level = 2;
    tower.mId = 2;
    tower.range = 210;
    tower.attack = 25;
    tower.price = 225;
    tower.state = 1;
    // 11 is the enemy below, while 7 on the next line is no unit of this record. The range check
    // still accepts both, so a target id may outlive the unit it named.
    tower.targetId = 11;
    tower.targetId2 = 7;
    tower.actionDone = true;
    tower.isAlive = true;
    tower.hp = tower.maxHp = 0;
    tower.cycleTime = 0.35f;
    tower.attackLength = 0.6f;
    tower.pos = {520, 280};
    BattleUnit enemy;
    enemy.kind = 12;
    enemy.mId = 11;
    // Below zero on purpose: the sign must survive the codec, and the range check accepts it. Only
    // the upper side is tested as a break, with 95 against a full life of 94.
    enemy.hp = -3;
    enemy.maxHp = 94;
    enemy.speed = 1;
    enemy.dir = 3;
    enemy.pathIndex = 6;
    enemy.slowFrames = 39;
    enemy.hurtFrames = 12;
    enemy.isAlive = true;
    enemy.level = 1;
    enemy.cycleTime = 0.05f;
    enemy.pos = {881.5f, 402.75f};
    // The order matters to the tests below, which reach the tower as units[0] and the enemy as
    // units[1].
    w.units = {tower, enemy};
    // One turn for each unit, in the same order, as shotTurns holds one for each shot. The range
    // check refuses the record when either list differs in length from its partner.
    r.turretTurns = {-123.5f, 0};
    BattleShot shot;
    shot.type = 7;
    shot.damage = -10;
    shot.speed = 4;
    shot.shooterId = 2;
    shot.position = {146, 560};
    shot.seconds = 0.8f;
    shot.elapsed = 0.25f;
    w.shots = {shot};
    r.shotTurns = {90};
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
    // The world whole, field for field (BattleWorld's own comparison).
    EXPECT_TRUE(out.world == in.world);
    EXPECT_EQ(out.world.state.tick, in.world.state.tick);
    // Drawing a number moves the generator on. The input is const, so its draw is made on a
    // temporary copy, but the decoded record itself is changed here. The comparison of bytes and
    // of whole worlds must therefore stay above this line.
    EXPECT_EQ(out.world.state.random.next(), BattleSnapshotRecord(in).world.state.random.next());
    EXPECT_EQ(out.world.state.create_mon_frame_cur, -37);
    EXPECT_EQ(out.mainPos.x, -213.25f);
    // The size is asserted, not just expected, so that a short list ends the test before units[1]
    // is read.
    ASSERT_EQ(out.world.units.size(), 2u);
    EXPECT_EQ(out.world.units[0].targetId2, 7);
    EXPECT_EQ(out.world.units[1].hurtFrames, 12);
    EXPECT_EQ(out.world.units[1].pos.y, 402.75f);
    EXPECT_EQ(out.turretTurns, in.turretTurns);
    ASSERT_EQ(out.world.shots.size(), 1u);
    EXPECT_EQ(out.world.shots[0].elapsed, 0.25f);
    EXPECT_EQ(out.shotTurns, in.shotTurns);
    EXPECT_EQ(out.world.money, 98765);
    EXPECT_EQ(out.world.lives, 17);
    EXPECT_EQ(out.tickPhase, in.tickPhase);
    // An empty string is the check's approval; otherwise it holds the complaint.
    EXPECT_EQ(battlemodel::checkRanges(out), "");
}

// Every field is in the bytes: one byte changed anywhere gives another record (or a refusal).
TEST(SnapshotCodec, EveryByteIsSomeField) {
    const std::string bytes = snapshot::encode(sample());
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string changed = bytes;
        // Flips the lowest bit only. A bool of 1 becomes 0 and still reads, while a changed item
        // count may make the rest of the bytes unreadable.
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        BattleSnapshotRecord out;
        std::string error;
        // Both outcomes are fine, but a changed input that reads must not encode to the original
        // bytes. If decode skipped a byte, the record would come out unchanged and the two strings
        // would match.
        if (snapshot::decode(changed, out, error)) {
            EXPECT_NE(snapshot::encode(out), bytes) << "byte " << i;
        }
    }
}

TEST(SnapshotCodec, CutShortOrOverlongIsRefusedAtEveryLength) {
    const std::string bytes = snapshot::encode(sample());
    // Runs from the empty input up to one byte less than the whole record.
    for (size_t n = 0; n < bytes.size(); ++n) {
        BattleSnapshotRecord out;
        std::string error;
        EXPECT_FALSE(snapshot::decode(std::string_view(bytes).substr(0, n), out, error)) << n;
        // Which message comes depends on where the cut falls. Inside a plain field the bytes run
        // out, and right after a list's count the remaining bytes may be too few for the items it
        // promises, which is refused before any item is read.
        EXPECT_TRUE(error.find("cut short") != std::string::npos ||
                    error.find("counts more items than there are bytes") != std::string::npos)
            << n << ": " << error;
    }
    BattleSnapshotRecord out;
    std::string error;
    // The record itself is complete here, so the refusal comes from the one byte left over after
    // the last field.
    EXPECT_FALSE(snapshot::decode(bytes + "x", out, error));
    EXPECT_NE(error.find("1 bytes are left"), std::string::npos) << error;
}

// Records small enough to find each field's bytes.
struct Inner {
    // In bytes an item takes 9: four for a, one for b, four for f, in the order of the visitor's
    // calls and without padding. The hostile cases below are built by hand on that order, so
    // reordering the calls breaks them.
    int a = 0;
    bool b = false;
    float f = 0;
    template <typename V> void forEachField(V&& v) {
        v("a", a);
        v("b", b);
        v("f", f);
    }
    // The const twin serves callers that only read, and the one above hands out references that
    // decode can fill. Both must name the same fields in the same order.
    template <typename V> void forEachField(V&& v) const {
        v("a", a);
        v("b", b);
        v("f", f);
    }
};
struct Outer {
    // The list is written as a four-byte count followed by its items, and the generator after it
    // takes eight bytes. One item makes 4 + 9 + 8 = 21 bytes.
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
// Inner with only its first field's name changed; the kinds and their order stay. Taking the
// layout mark needs just the const visitor, so there is no other.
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
// Inner with the same names, but a is a long instead of an int.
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
// Inner's three fields unchanged and one more at the end, so only the addition can make the mark
// differ.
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

// Lowest byte first, as the codec reads it: 5 becomes 05 00 00 00.
std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
// Takes the float's bit pattern, not its value rounded to an integer: 2.5 is 0x40200000 and gives
// 00 00 20 40. This is also how a NaN or an infinity gets into the bytes.
std::string floatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}
// The low half goes first to keep the whole number lowest byte first. 1 << 48 gives five... zero
// bytes up to the seventh, which is 01, and a last zero.
std::string u64(uint64_t v) {
    return u32(static_cast<uint32_t>(v)) + u32(static_cast<uint32_t>(v >> 32));
}

TEST(SnapshotCodec, LayoutMarkFollowsEveryFieldsNameAndKind) {
    const uint64_t base = snapshot::layoutOf<Inner>();
    // Asked twice, the mark must be the same, or the differences below would prove nothing.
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
    // The cap is checked before the bytes left: 4097 items with only 17 bytes behind them are
    // reported as past the cap. A count of 1000 is under the cap, so it fails on the bytes
    // instead. Two items with 13 bytes behind them pass both checks and fail inside the second
    // item.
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
        // An empty expected error marks the one case that must read, and its values are then
        // checked too.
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
        // A plain function pointer, so the cases' lambdas capture nothing and can touch only the
        // record handed to them.
        void (*change)(BattleSnapshotRecord&);
        const char* error;
    } cases[] = {
        {"stage 24", [](BattleSnapshotRecord& r) { r.world.stage = 24; }, "the stage 24"},
        {"stage -1", [](BattleSnapshotRecord& r) { r.world.stage = -1; }, "the stage -1"},
        {"map set 3", [](BattleSnapshotRecord& r) { r.mapSet = 3; }, "the map set 3"},
        {"coins below zero", [](BattleSnapshotRecord& r) { r.world.money = -1; }, "the coins -1"},
        {"coins past the cap", [](BattleSnapshotRecord& r) { r.world.money = 100'000'000; }, "the coins"},
        {"speed 4", [](BattleSnapshotRecord& r) { r.speed = 4; }, "the speed 4"},
        {"waves not the stage's", [](BattleSnapshotRecord& r) { r.world.state.need_bo = 20; },
         "the stage's waves"},
        {"a wave past the last", [](BattleSnapshotRecord& r) { r.world.state.cur_bo = 16; }, "the wave 16"},
        {"an ended battle", [](BattleSnapshotRecord& r) { r.world.state.isInGameEnd = true; }, "has ended"},
        {"a unit kind 19", [](BattleSnapshotRecord& r) { r.world.units[1].kind = 19; }, "a unit's kind 19"},
        {"a tower of an enemy kind", [](BattleSnapshotRecord& r) { r.world.units[0].kind = 8; },
         "a unit's kind"},
        {"two units of one id", [](BattleSnapshotRecord& r) { r.world.units[1].mId = 2; }, "a unit's id 2"},
        {"an id not given yet", [](BattleSnapshotRecord& r) { r.world.units[1].mId = 12; }, "a unit's id 12"},
        {"level 4", [](BattleSnapshotRecord& r) { r.world.units[0].level = 4; }, "level or life"},
        {"life past full", [](BattleSnapshotRecord& r) { r.world.units[1].hp = 95; }, "level or life"},
        {"a way off the path", [](BattleSnapshotRecord& r) { r.world.units[1].pathIndex = 20; },
         "a unit's way"},
        {"an undo of no known action", [](BattleSnapshotRecord& r) { r.world.undo.action = UndoAction(7); },
         "the undo's action 7"},
        {"an undo of an id not given yet", [](BattleSnapshotRecord& r) { r.world.undo.towerId = 12; },
         "the undo's tower 12"},
        {"an undo done in the future", [](BattleSnapshotRecord& r) { r.world.undo.tickDone = 1L << 40; },
         "the undo's coins or figures"},
        {"a sold tower of an enemy kind",
         [](BattleSnapshotRecord& r) {
             // units[1] is the enemy of kind 12, so the sale holds a unit that could not have been
             // a tower.
             r.world.undo.action = UndoAction::Sale;
             r.world.undo.sold = r.world.units[1];
         },
         "the undo's sold tower"},
        {"a turn missing for a unit", [](BattleSnapshotRecord& r) { r.turretTurns.pop_back(); }, "the looks"},
        {"a turn too many for the shots", [](BattleSnapshotRecord& r) { r.shotTurns.push_back(0); },
         "the looks"},
        {"a unit's record far away", [](BattleSnapshotRecord& r) { r.world.units[1].pos.y = -1e9f; },
         "a unit's place"},
        {"a cycle clock past any cycle", [](BattleSnapshotRecord& r) { r.world.units[0].cycleTime = 1e6f; },
         "a unit's place"},
        {"a chosen tower that is an enemy", [](BattleSnapshotRecord& r) { r.world.state.cur_sel_monId = 11; },
         "the chosen tower"},
        {"a clock past its tick", [](BattleSnapshotRecord& r) { r.tickPhase = 0.07; }, "the clock's phase"},
        {"a shot flown for a minute", [](BattleSnapshotRecord& r) { r.world.shots[0].elapsed = 61; },
         "a shot's place or flight"},
        {"a shot of kind 9", [](BattleSnapshotRecord& r) { r.world.shots[0].type = 9; }, "a shot's kind"},
        {"a shot's hit past any tower's", [](BattleSnapshotRecord& r) { r.world.shots[0].damage = 200000; },
         "a shot's kind"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps the breaks from adding up. It is checked before the
        // change, so the complaint afterwards can only come from that change.
        BattleSnapshotRecord r = sample();
        ASSERT_EQ(battlemodel::checkRanges(r), "");
        c.change(r);
        const std::string error = battlemodel::checkRanges(r);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": \"" << error << "\"";
    }
}

} // namespace
