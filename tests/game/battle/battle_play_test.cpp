// Won by taps alone: a script of taps and drags only (no build steps), planned from the real content's
// layout, plays a stage from its first frame through the desktop host as a player would: it pans,
// opens the build strip, builds, upgrades and sells, pauses and resumes, and wins. The dump at the end
// shows the stage list back with the next stage open, and a second start from the same data folder
// reads the progress, the coins and the shop's items back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <json/json.h>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

namespace fs = std::filesystem;

// Writes the taps of a plan; positions come from an in-process battle of the same stage.
class Planner {
public:
    explicit Planner(int stage) : stage_(stage) {
        battletest::Start start;
        start.stage = stage;
        battle_ = battletest::startBattle(start);
        battletest::stopSpawning();
        findPlaces();
    }
    bool ok() const { return battle_ && places_.size() >= 6; }
    size_t places() const { return places_.size(); }

    void drag(eng::Vec2 a, eng::Vec2 b, int moves) {
        out_ << frame_ << " drag " << a.x << " " << a.y << " " << b.x << " " << b.y << " " << moves << "\n";
        frame_ += moves + 5;
    }
    void build(size_t place, int kind) {
        const Place& p = places_.at(place);
        tap(p.screen, 36);
        tap(iconAt(p, kind), 3);
        tap(p.close, 15);
    }
    void upgrade(size_t place) { menu(place, 1); }
    void sell(size_t place) { menu(place, 0); }
    void pauseAndResume() {
        eng::Node* pause = hudButton(1);
        battle_->pressSys(nullptr);
        battletest::tick(battle_, 20);
        eng::Node* resume = panelItem(0);
        tap(worldOf(pause), 45);
        tap(worldOf(resume), 45);
        battle_->pressSysItem(resume);
        battletest::tick(battle_, 20);
    }
    void waitFrames(long frames) { frame_ += frames; }
    // A dump of the state at the current frame.
    void dump(const std::string& file) { out_ << frame_ << " dump " << file << "\n"; }
    std::string finish(long lastFrame) {
        out_ << lastFrame << " quit\n";
        return out_.str();
    }
    long frame() const { return frame_; }

private:
    struct Place {
        MapCell cell;
        eng::Vec2 screen, close;
    };
    void tap(eng::Vec2 p, long after) {
        out_ << frame_ << " tap " << p.x << " " << p.y << "\n";
        frame_ += after;
    }
    static eng::Vec2 worldOf(eng::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    eng::Vec2 screenOf(MapCell c) const { return battle_->getPointInView(rules::cellCentre(c)); }
    void menu(size_t place, int button) {
        const Place& p = places_.at(place);
        eng::Rect r = rules::menuLayoutRect({0, 640}, battle_->main->getContentSize().height, -32,
                                            eng::Rect(0, 0, 960, 640));
        int layout = rules::menuLayout(rules::cellCentre(p.cell), r);
        eng::Vec2 offset = button == 0 ? rules::sellOffset(layout) : rules::upgradeOffset(layout);
        tap(p.screen, 15);
        tap(p.screen + offset, 3);
        tap(p.close, 6);
    }
    eng::Vec2 iconAt(const Place& p, int kind) {
        battletest::tap(p.screen);
        battletest::tick(battle_, 12);
        eng::MenuItemImage* icons[] = {battle_->icon_0, battle_->icon_1, battle_->icon_2, battle_->icon_3,
                                       battle_->icon_4, battle_->icon_5, battle_->icon_6};
        eng::Vec2 at = worldOf(icons[kind]);
        battletest::tap(p.close);
        battletest::tick(battle_, 6);
        return at;
    }
    eng::Node* hudButton(int tag) const {
        for (eng::Node* child : battle_->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child); menu && menu != battle_->layer_sheng.get())
                if (eng::Node* item = menu->getChildByTag(tag))
                    return item;
        return nullptr;
    }
    eng::Node* panelItem(int tag) const {
        for (eng::Node* child : battle_->sys_bg->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                return menu->getChildByTag(tag);
        return nullptr;
    }
    // Free cells beside the path, on screen below the HUD, each with a path cell to tap that closes the
    // popups (never under the strip, which opens above its cell).
    void findPlaces() {
        if (!battle_)
            return;
        std::set<std::pair<int, int>> taken;
        for (int i = 0; i + 1 < kPathPoints; ++i) {
            MapCell a = map_point[stage_][i], b = map_point[stage_][i + 1];
            if (b.col == 0 && b.row == 0)
                break;
            int steps = std::abs(b.col - a.col) + std::abs(b.row - a.row);
            for (int s = 1; s < steps; s += 2) {
                MapCell on{a.col + (b.col > a.col   ? s
                                    : b.col < a.col ? -s
                                                    : 0),
                           a.row + (b.row > a.row   ? s
                                    : b.row < a.row ? -s
                                                    : 0)};
                MapCell beside = a.row == b.row ? MapCell{on.col, on.row + 1} : MapCell{on.col + 1, on.row};
                eng::Vec2 v = screenOf(beside), close = screenOf(on);
                bool onScreen = v.x > 60 && v.x < 900 && v.y > 60 && v.y < 470;
                if (!onScreen || taken.count({beside.col, beside.row}) ||
                    battle_->isBlockedTile(beside.col, 9 - beside.row) ||
                    !battle_->isBlockedTile(on.col, 9 - on.row))
                    continue;
                taken.insert({beside.col, beside.row});
                places_.push_back({beside, v, close});
            }
        }
    }

    int stage_;
    GameLayer* battle_ = nullptr;
    std::vector<Place> places_;
    std::ostringstream out_;
    long frame_ = 10;
};

Json::Value runScript(const std::string& args, const fs::path& dump) {
    std::string command = std::string(TD_GAME_BINARY) + " --res-dir " + TD_RES_DIR + " " + args +
                          " --dump-state " + dump.string() + " 2>/dev/null >/dev/null";
    int status = std::system(command.c_str());
    Json::Value root;
    std::ifstream in(dump);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && in)
        in >> root;
    return root;
}

void playByTaps(int stage, int rounds, long lastFrame) {
    Planner plan(stage);
    ASSERT_TRUE(plan.ok()) << "stage " << stage << " has " << plan.places() << " places beside its path";
    plan.drag({480, 300}, {380, 350}, 6); // look around (left and up, inside the limits), then back
    plan.drag({380, 350}, {480, 300}, 6);
    plan.build(0, 2);
    plan.build(1, 2);
    plan.build(2, 2);
    plan.pauseAndResume();
    // Spend the bounty as it comes: more towers, upgrades, and one tower sold for a better one.
    const int kinds[] = {5, 0, 3, 2, 1, 6, 4};
    size_t next = 3;
    for (int round = 0; round < rounds; ++round) {
        plan.waitFrames(450);
        if (next < plan.places())
            plan.build(next++, kinds[round % 7]);
        plan.upgrade(static_cast<size_t>(round) % next);
        if (round == 2) {
            plan.sell(1);
            plan.build(1, 3);
        }
    }
    fs::path dir = fs::path(gametest::makeTempDir());
    // The towers as the last taps left them, while the battle is still on (once it is won, the stage
    // list replaces it).
    plan.waitFrames(10);
    plan.dump((dir / "built.json").string());
    fs::path script = dir / "play.txt";
    std::ofstream(script) << plan.finish(std::max(lastFrame, plan.frame() + 10));
    if (const char* keep = std::getenv("TD_KEEP_PLAY_SCRIPT"))
        fs::copy_file(script, keep, fs::copy_options::overwrite_existing);
    // A quarter of the pixels: the same 960x640 design, drawn smaller, so the long run stays quick.
    std::string common = " --headless --size 480x320 --seed 5 --data-dir " + (dir / "data").string();
    Json::Value end = runScript("--stage " + std::to_string(stage) + common + " --script " + script.string(),
                                dir / "end.json");
    ASSERT_TRUE(end.isObject()) << "the run failed";
    const Json::Value& b = end["battle"];
    EXPECT_TRUE(b["isWin"].asBool()) << "stage " << stage << " lives " << end["life"].asInt() << " wave "
                                     << b["cur_bo"].asInt();
    EXPECT_EQ(end["limitStage"].asInt(), stage + 1);
    EXPECT_EQ(end["curStage"].asInt(), stage + 1);
    // Won: the stage list of the map set is back, with the next stage open.
    EXPECT_EQ(end["screen"].asString(), "StageLayer");
    const Json::Value& stages = end["screenState"]["stages"];
    ASSERT_EQ(stages.size(), 8u);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(stages[t].asBool(), end["curMode"].asInt() * 8 + t <= stage + 1) << "button " << t;
    Json::Value built;
    std::ifstream(dir / "built.json") >> built;
    ASSERT_EQ(built["screen"].asString(), "GameLayer") << "the battle ended before the last taps";
    int towers = 0, upgraded = 0;
    for (const Json::Value& u : built["battle"]["units"]) {
        towers += u["isTower"].asBool() ? 1 : 0;
        upgraded += u["isTower"].asBool() && u["level"].asInt() > 1 ? 1 : 0;
    }
    EXPECT_GE(towers, 4) << "built by taps";
    EXPECT_GE(upgraded, 1) << "upgraded by taps";
    // The coins won buy a shop item in the next battle (the shop button, then the chest twice: chosen,
    // bought), and the purchase is saved with them.
    ASSERT_GE(end["money"].asInt(), 500) << "enough won for an item";
    ASSERT_FALSE(end["openMagic"][0].asBool());
    fs::path shop = dir / "shop.txt";
    std::ofstream(shop) << "30 tap 830 604\n120 tap 230 340\n135 tap 230 340\n150 tap 812 552\n220 quit\n";
    Json::Value bought = runScript(
        "--stage " + std::to_string(stage + 1) + common + " --script " + shop.string(), dir / "bought.json");
    ASSERT_TRUE(bought.isObject()) << "the shop run failed";
    EXPECT_TRUE(bought["openMagic"][0].asBool()) << "the chest is bought";
    EXPECT_EQ(bought["money"].asInt(), end["money"].asInt() - 500);
    EXPECT_EQ(bought["screen"].asString(), "GameLayer") << "back in the battle";
    // Saved: a plain start from the same data folder reads the progress, the coins and the item back.
    Json::Value again = runScript("--headless --frames 2" + common, dir / "again.json");
    EXPECT_EQ(again["limitStage"].asInt(), stage + 1);
    EXPECT_EQ(again["money"], bought["money"]);
    EXPECT_EQ(again["openMagic"], bought["openMagic"]);
}

TEST(BattlePlay, StageZeroIsWonByTapsAlone) {
    playByTaps(0, 4, 6600);
}

TEST(BattlePlay, ATwentyWaveStageIsWonByTapsAlone) {
#if defined(__SANITIZE_ADDRESS__)
    // 23,000 drawn frames take half a minute in the release build and far too long instrumented; the
    // stage-0 run above covers the same code under the sanitizers.
    GTEST_SKIP() << "too long for the sanitizer build";
#endif
    playByTaps(16, 20, 23000);
}

} // namespace
