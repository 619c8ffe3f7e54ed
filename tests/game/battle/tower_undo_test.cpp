// Undo of the last tower action: a build, an upgrade and a sale each taken back to the coins and the
// tower exactly as before (figures, number, place in the unit order); refused once the tower has fired,
// past its 3 seconds, and for a sale once the next wave has started; one level only.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Monster.h"
#include "battle/view/TowerUndo.h"
#include "battle_test_support.h"
#include "core/StateDump.h"
#include "engine/host_platform.h"
#include "engine/log.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

struct Snapshot {
    int money, startId;
    // every unit's id, kind, level, attack, range, price, x, y, and where its body is shown
    std::vector<std::vector<float>> units;

    bool operator==(const Snapshot& o) const {
        return money == o.money && startId == o.startId && units == o.units;
    }
};

Snapshot snapshot() {
    Snapshot s{GameValue::shareGameValue()->money, GameLayer::current()->state().start_mId, {}};
    for (BattleUnit* m : battletest::units())
        if (m->isTower) {
            const Monster* view = GameLayer::current()->viewOf(m->mId);
            const eng::Vec2 body = view && view->body ? view->body->getPosition() : eng::Vec2(-1, -1);
            s.units.push_back({float(m->mId), float(m->kind), float(m->level), float(m->attack),
                               float(m->range), float(m->price), m->pos.x, m->pos.y, body.x, body.y});
        }
    return s;
}

std::vector<int> order() {
    std::vector<int> ids;
    for (BattleUnit* m : battletest::units())
        ids.push_back(m->mId);
    return ids;
}

battletest::UnitRef towerAt(eng::Vec2 centre) {
    for (BattleUnit* m : battletest::units())
        if (m->isTower && eng::Vec2(m->pos.x, m->pos.y) == centre)
            return battletest::UnitRef{m->mId};
    return {};
}

class Undo : public ::testing::Test {
protected:
    void SetUp() override {
        battletest::Start start;
        start.stage = 1;
        start.money = 2000;
        battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        undo = TowerUndo::current();
        ASSERT_NE(undo, nullptr);
    }
    GameLayer* battle = nullptr;
    TowerUndo* undo = nullptr;
    // A free cell beside stage 1's path, in reach of its enemies.
    const int col = 3, row = 4;
};

} // namespace

TEST_F(Undo, ABuildAnUpgradeAndASaleAreTakenBackExactly) {
    const eng::Vec2 centre = rules::cellCentre({col, row});
    const Snapshot start = snapshot();
    ASSERT_TRUE(battle->buildAt(2, col, row));
    EXPECT_EQ(GameValue::shareGameValue()->money, start.money - rules::buildPrice(2, false));
    ASSERT_TRUE(undo->undo());
    EXPECT_TRUE(snapshot() == start) << "the build taken back, its number free again";

    ASSERT_TRUE(battle->buildAt(2, col, row));
    battletest::UnitRef tower = towerAt(centre);
    ASSERT_TRUE(tower.present());
    const Snapshot built = snapshot();
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressSheng(nullptr);
    ASSERT_EQ(tower->level, 2);
    ASSERT_TRUE(undo->undo());
    EXPECT_TRUE(snapshot() == built) << "the upgrade taken back";
    EXPECT_EQ(tower->level, 1);

    // Enemies come after the tower in the unit order; sold and taken back, it is before them again.
    battletest::tick(battle, 25);
    const Snapshot beforeSale = snapshot();
    const std::vector<int> orderBeforeSale = order();
    ASSERT_NE(orderBeforeSale.back(), tower->mId);
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressChai(nullptr);
    ASSERT_FALSE(towerAt(centre).present());
    EXPECT_GT(GameValue::shareGameValue()->money, beforeSale.money);
    ASSERT_TRUE(undo->undo());
    EXPECT_TRUE(snapshot() == beforeSale) << "the sale taken back";
    EXPECT_EQ(order(), orderBeforeSale) << "in its place in the unit order";

    eng::clearLogLines();
    EXPECT_FALSE(undo->undo()) << "one level only";
    EXPECT_TRUE(eng::logContains("nothing to undo"));
    EXPECT_TRUE(snapshot() == beforeSale);
}

TEST_F(Undo, RefusedOnceTheTowerHasFiredOrItsTimeIsOver) {
    ASSERT_TRUE(battle->buildAt(2, col, row));
    battletest::UnitRef tower = towerAt(rules::cellCentre({col, row}));
    ASSERT_TRUE(tower.present());
    const long built = battle->ticks();
    // Until its first volley: into the attack cycle and back to standing.
    bool attacked = false;
    for (int i = 0; i < 600 && !(attacked && tower->state == 0); ++i) {
        attacked = attacked || tower->state == 1;
        if (!attacked) {
            EXPECT_TRUE(undo->available() || battle->ticks() - built >= TowerUndo::kWindowTicks);
        }
        gametest::frames(1);
    }
    ASSERT_TRUE(attacked);
    gametest::frames(1);
    const Snapshot fired = snapshot();
    EXPECT_FALSE(undo->undo());
    EXPECT_TRUE(snapshot() == fired) << "nothing changed";

    // A build that never fires (no enemy left to fire at): the 3 seconds.
    battletest::stopSpawning();
    while (true) {
        const std::vector<BattleUnit*> all = battletest::units();
        auto it = std::find_if(all.begin(), all.end(), [](const BattleUnit* m) { return !m->isTower; });
        if (it == all.end())
            break;
        battletest::removeUnit(battle, (*it)->mId);
    }
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressChai(nullptr);
    ASSERT_TRUE(battle->buildAt(0, col, row));
    battletest::tick(battle, TowerUndo::kWindowTicks - 1);
    gametest::frames(1);
    EXPECT_TRUE(undo->available()) << "within the 3 seconds";
    battletest::tick(battle, 2);
    EXPECT_FALSE(undo->available());
    EXPECT_FALSE(undo->undo());
}

TEST_F(Undo, ASaleInThePauseCanBeTakenBackOnlyUntilTheNextWaveStarts) {
    ASSERT_TRUE(battle->buildAt(2, col, row));
    battletest::UnitRef tower = towerAt(rules::cellCentre({col, row}));
    ASSERT_TRUE(tower.present());
    GameValue::shareGameValue()->life = 1000;
    // Into the pause after the first wave, 10 ticks before the next one comes.
    ASSERT_GE(battletest::tickUntil(
                  battle,
                  [this] {
                      const auto& st = battle->state();
                      return st.cur_bo == 2 && st.cur_bo_m == 0 && st.create_mon_frame_cur >= 10;
                  },
                  5000),
              0);
    battle->state().cur_sel_monId = tower->mId;
    battle->pressChai(nullptr);
    gametest::frames(1);
    EXPECT_TRUE(undo->available()) << "sold in the pause";
    battletest::tick(battle, 12);
    ASSERT_GT(battle->state().cur_bo_m, 0) << "the next wave has started";
    gametest::frames(1);
    const Snapshot sold = snapshot();
    EXPECT_FALSE(undo->undo());
    EXPECT_TRUE(snapshot() == sold);
    EXPECT_FALSE(towerAt(rules::cellCentre({col, row})).present());
}

// The button under the coins: a tap on it sends the battle's undo command, which takes the build back.
TEST_F(Undo, ATapOnTheButtonTakesTheBuildBack) {
    const Snapshot start = snapshot();
    ASSERT_TRUE(battle->buildAt(2, col, row));
    gametest::frames(1);
    eng::Vec2 button;
    bool shown = false;
    const Json::Value dump = StateDump::collect();
    for (const Json::Value& b : dump["buttons"])
        if (b["handler"].asString() == "press_undo") {
            const Json::Value& r = b["rect"];
            button = eng::Vec2(r[0].asFloat() + r[2].asFloat() / 2, r[1].asFloat() + r[3].asFloat() / 2);
            shown = true;
        }
    ASSERT_TRUE(shown) << "the undo button is on show after a build";
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Down, button);
    eng::host::touchAtDesignPoint(eng::host::TouchPhase::Up, button);
    EXPECT_TRUE(snapshot() == start) << "the build taken back";
    EXPECT_EQ(undo->dumpState()["undone"].asInt(), 1);
}

namespace {
// The undo button's box while the dump lists it.
std::optional<eng::Rect> undoButton() {
    const Json::Value dump = StateDump::collect();
    for (const Json::Value& b : dump["buttons"])
        if (b["handler"].asString() == "press_undo") {
            const Json::Value& r = b["rect"];
            return eng::Rect(r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat());
        }
    return std::nullopt;
}

// The boxes of the listed buttons of `handler`.
std::vector<eng::Rect> buttonsOf(const std::string& handler) {
    std::vector<eng::Rect> out;
    const Json::Value dump = StateDump::collect();
    for (const Json::Value& b : dump["buttons"])
        if (b["handler"].asString() == handler) {
            const Json::Value& r = b["rect"];
            out.emplace_back(r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat());
        }
    return out;
}

float distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

// The button under the coins steps aside while a popup would lie over it: all the while the build strip
// is open (it slides across the top bar), and while a tower menu's buttons stand near it. A tower menu
// elsewhere leaves it be; it shows again as the popup goes, its time running on.
TEST_F(Undo, TheButtonStepsAsideForThePopups) {
    battletest::stopSpawning(); // no enemy: the towers never fire, only the 3 seconds end the undo
    ASSERT_TRUE(battle->buildAt(2, col, row));
    gametest::frames(1);
    const std::optional<eng::Rect> place = undoButton();
    ASSERT_TRUE(place.has_value());
    ASSERT_TRUE(undo->undo());
    // The free cells on screen nearest to the button and farthest from it (not under the HUD).
    const eng::Vec2 button(place->midX(), place->midY());
    std::optional<std::pair<int, int>> nearCell, farCell;
    float nearest = 1e9f, farthest = -1;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 15; ++c) {
            if (battle->isBlockedTile(c, 9 - r))
                continue;
            const eng::Vec2 at = battletest::onScreen(battle, rules::cellCentre({c, r}));
            if (at.x < 40 || at.x > 920 || at.y < 40 || at.y > 600 || battle->touchOnHud(at) ||
                place->containsPoint(at))
                continue;
            const float d = distance(at, button);
            if (d < nearest) {
                nearest = d;
                nearCell = {c, r};
            }
            if (d > farthest) {
                farthest = d;
                farCell = {c, r};
            }
        }
    ASSERT_TRUE(nearCell && farCell);
    auto centreOf = [&](std::pair<int, int> cell) {
        return battletest::onScreen(battle, rules::cellCentre({cell.first, cell.second}));
    };
    ASSERT_TRUE(battle->buildAt(2, nearCell->first, nearCell->second));
    ASSERT_TRUE(battle->buildAt(2, farCell->first, farCell->second)); // the undo's action
    gametest::frames(1);
    ASSERT_TRUE(undoButton().has_value());

    struct Case {
        const char* name;
        std::pair<int, int> cell;
        bool asideWhileOpen;
    };
    // Its tower menu's buttons are the far tower's; the near one's stand by the button.
    for (const Case& c :
         {Case{"the far tower's menu", *farCell, false}, Case{"the near tower's menu", *nearCell, true}}) {
        SCOPED_TRACE(c.name);
        battletest::tap(centreOf(c.cell));
        gametest::runSeconds(0.3f);
        ASSERT_EQ(buttonsOf("press_chai").size(), 1u) << "the tower menu opened";
        EXPECT_EQ(!undoButton().has_value(), c.asideWhileOpen);
        EXPECT_TRUE(undo->available());
        battletest::tap(centreOf(c.cell));
        gametest::frames(2);
        EXPECT_TRUE(undoButton().has_value()) << "back as the menu goes";
    }

    // The build strip: never shown while it comes in, stands, or goes, then back.
    battletest::tap(centreOf({col, row}));
    for (int f = 0; f < 40; ++f) {
        gametest::frames(1);
        ASSERT_FALSE(undoButton().has_value()) << "frame " << f << " of the open strip";
    }
    EXPECT_FALSE(buttonsOf("press_icon").empty());
    battletest::tap(centreOf({col, row}));
    gametest::runSeconds(0.3f);
    EXPECT_TRUE(buttonsOf("press_icon").empty()) << "the strip slid away";
    EXPECT_TRUE(undoButton().has_value());
    EXPECT_TRUE(undo->available());
    EXPECT_EQ(undo->dumpState()["towerId"].asInt(),
              towerAt(rules::cellCentre({farCell->first, farCell->second}))->mId);
}
