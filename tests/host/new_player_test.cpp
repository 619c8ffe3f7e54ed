// A new player's first minutes, played through the desktop host from an empty data folder with taps only:
// every button is found in the state dump's list of buttons and tapped in the middle of its rectangle,
// from the logo through the main menu, the help page and the selections to the first battle.
// Each look at the state replays the taps so far in a fresh run, so every run is a whole, repeatable game.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Frames to let a scene change (a 1 s fade at 60 frames a second) finish.
constexpr int kFade = 90;
constexpr int kTapGap = 8;

class NewPlayer {
public:
    explicit NewPlayer(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }

    // The state after the taps so far, from a fresh data folder (or `dataDir`).
    Json::Value state(const fs::path& dataDir = {}) {
        const fs::path data = dataDir.empty() ? dir_ / ("data" + std::to_string(runs_)) : dataDir;
        const fs::path script = dir_ / ("script" + std::to_string(runs_) + ".txt");
        const fs::path dump = dir_ / ("dump" + std::to_string(runs_) + ".json");
        ++runs_;
        std::ofstream out(script);
        for (const std::string& line : lines_)
            out << line << "\n";
        out << frame_ << " dump " << dump.string() << "\n" << frame_ + 1 << " quit\n";
        out.close();
        const std::string command = std::string(TD_GAME_BINARY) + " --headless --res-dir " + TD_RES_DIR +
                                    " --lang en --data-dir " + data.string() + " --script " +
                                    script.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Json::Value root;
        std::ifstream in(dump);
        Json::CharReaderBuilder reader;
        std::string errors;
        EXPECT_TRUE(Json::parseFromStream(reader, in, &root, &errors)) << dump << ": " << errors;
        return root;
    }

    // Taps the visible button with this handler (and tag), found in the dump; false when there is none.
    // seen() is then the state the button was found in.
    bool press(const std::string& handler, int tag = -1000, int wait = kTapGap) {
        seen_ = state();
        const Json::Value& now = seen_;
        for (const Json::Value& b : now["buttons"]) {
            if (b["handler"].asString() != handler || (tag != -1000 && b["tag"].asInt() != tag))
                continue;
            const Json::Value& r = b["rect"];
            std::ostringstream tap;
            tap << frame_ << " tap " << r[0].asFloat() + r[2].asFloat() / 2 << " "
                << r[1].asFloat() + r[3].asFloat() / 2;
            lines_.push_back(tap.str());
            frame_ += wait;
            return true;
        }
        ADD_FAILURE() << "no button \"" << handler << "\" tag " << tag << " on " << now["screen"].asString();
        return false;
    }
    void tapAt(float x, float y, int wait) {
        lines_.push_back(std::to_string(frame_) + " tap " + std::to_string(x) + " " + std::to_string(y));
        frame_ += wait;
    }
    const Json::Value& seen() const { return seen_; }

private:
    Json::Value seen_;
    fs::path dir_;
    std::vector<std::string> lines_;
    int frame_ = 30;
    int runs_ = 0;
};

TEST(NewPlayer, TapsThroughTheMenusToTheFirstBattle) {
    const fs::path dir = fs::temp_directory_path() / ("td-new-player-" + std::to_string(getpid()));
    fs::remove_all(dir);
    NewPlayer player(dir);

    // The logo splash, skipped with a tap; the main menu on its first button, nothing saved yet.
    player.tapAt(480, 320, kFade + 30);
    ASSERT_TRUE(player.press("press_right"));
    Json::Value s = player.seen();
    ASSERT_EQ(s["screen"].asString(), "MainMenuLayer");
    EXPECT_EQ(s["screenState"]["curSel"].asInt(), 0);
    EXPECT_EQ(s["limitStage"].asInt(), 0);
    EXPECT_EQ(s["money"].asInt(), 0);

    // Round the carousel to the help page and back.
    ASSERT_TRUE(player.press("press_right"));
    ASSERT_TRUE(player.press("press", 3, kFade));
    EXPECT_EQ(player.seen()["screenState"]["curSel"].asInt(), 3);
    ASSERT_TRUE(player.press("back", -1000, kFade));
    EXPECT_EQ(player.seen()["screen"].asString(), "HelpAboutLayer");
    EXPECT_EQ(player.seen()["curSceneId"].asInt(), 7);
    ASSERT_TRUE(player.press("press_left"));
    EXPECT_EQ(player.seen()["screen"].asString(), "MainMenuLayer");
    EXPECT_EQ(player.seen()["screenState"]["curSel"].asInt(), 3);
    ASSERT_TRUE(player.press("press_left"));

    // The map sets: only the first is open; its stage list: only stage 1 is open.
    ASSERT_TRUE(player.press("press", 0, kFade));
    ASSERT_TRUE(player.press("press", 0, kFade));
    s = player.seen();
    ASSERT_EQ(s["screen"].asString(), "ModeLayer");
    int openSets = 0;
    for (const Json::Value& b : s["buttons"])
        openSets += b["handler"].asString() == "press" && b["enabled"].asBool();
    EXPECT_EQ(openSets, 1);

    // Stage 1 starts the battle.
    ASSERT_TRUE(player.press("press", 0, kFade));
    s = player.seen();
    ASSERT_EQ(s["screen"].asString(), "StageLayer");
    Json::Value expected(Json::arrayValue);
    for (int i = 0; i < 8; ++i)
        expected.append(i == 0);
    EXPECT_EQ(s["screenState"]["stages"], expected);
    // The battle of stage 1 is on screen (its win and the saved progress: the battle's own play test).
    s = player.state();
    EXPECT_EQ(s["screen"].asString(), "GameLayer");
    EXPECT_EQ(s["curSceneId"].asInt(), 5);
    EXPECT_EQ(s["curStage"].asInt(), 0);
    EXPECT_EQ(s["life"].asInt(), 20);
    fs::remove_all(dir);
}

} // namespace
