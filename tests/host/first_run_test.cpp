// The first run with no display: the demo that scripts/run plays reaches the battle of the first stage
// with towers built and fighting, and the start prints nothing on the terminal (the sound library's lines
// about a missing card and the unset promotion server go to the debug log), even with the ALSA driver
// forced on a machine that may have no sound card.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FirstRun, DemoEndsInTheBattleWithTowersAndPrintsNothing) {
    const fs::path dir = fs::temp_directory_path() / ("td-first-run-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path dump = dir / "state.json", err = dir / "stderr.txt", out = dir / "stdout.txt";
    const std::string command = "env -u TD_LOG_DEBUG SDL_AUDIODRIVER=alsa " + std::string(TD_GAME_BINARY) +
                                " --headless --seed 1 --lang en --res-dir " + TD_RES_DIR + " --data-dir " +
                                (dir / "data").string() + " --script " + TD_DEMO_SCRIPT + " --dump-state " +
                                dump.string() + " >" + out.string() + " 2>" + err.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_EQ(readAll(err), "");
    EXPECT_EQ(readAll(out), "");
    Json::Value state;
    std::ifstream in(dump);
    Json::CharReaderBuilder reader;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(reader, in, &state, &errors)) << errors;
    EXPECT_EQ(state["screen"].asString(), "GameLayer");
    int towers = 0, enemies = 0;
    for (const Json::Value& unit : state["battle"]["units"])
        (unit["isTower"].asBool() ? towers : enemies)++;
    EXPECT_EQ(towers, 3);
    EXPECT_GT(enemies, 0);
    EXPECT_FALSE(state["battle"]["bullets"].empty()) << "the towers are not firing";
    fs::remove_all(dir);
}

} // namespace
