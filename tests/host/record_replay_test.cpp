// Runs of the desktop host that must repeat: a run recorded with --record replays headless to the very
// same state (touches at design points read back to the same floats, the seed and size from the
// recording's header), and a headless run waits for the network, so a script against a slow server sees
// the server's answers at the same frames every time.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/services/local_server.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("td-host-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int runGame(const std::string& args) {
    const std::string command = std::string(TD_GAME_BINARY) + " --headless --res-dir " + TD_RES_DIR +
                                " --lang en " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Json::Value readJson(const fs::path& path) {
    Json::Value root;
    std::ifstream in(path);
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &root, &errors))
        ADD_FAILURE() << path << ": " << errors;
    return root;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RecordReplay, ARecordedRunReplaysToTheSameState) {
    struct Case {
        const char* name;
        const char* args;   // of the recorded run; the replay takes them from the recording's header
        const char* script; // what the recorded run plays
    };
    const Case cases[] = {
        {"a battle at 960x640", "--stage 0 --seed 4",
         "20 tap 480 320\n30 hover 470.25 380\n38 hover-end\n40 drag 480 300 380 350 6\n70 build 2 5 6\n"
         "70 build 5 9 6\n100 speed 3\n"
         "130 drag 380 350 470 310 5\n300 background\n310 foreground\n400 speed 2\n460 tap 300 200\n"
         "520 back\n540 speed 1\n600 quit\n"},
        // Not 1:1 (design points are not pixels), and no seed given: the recording picks one.
        {"the menus at 1136x700", "--size 1136x700",
         "30 tap 480 320\n100 hover 300.5 200\n101 hover-end\n150 drag 700 320 200 320 10\n260 drag 200 320 "
         "610 330 7\n380 tap 480 320\n"
         "470 back\n600 quit\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = freshDir("record");
        std::ofstream(dir / "play.txt") << c.script;
        ASSERT_EQ(runGame(std::string(c.args) + " --data-dir " + (dir / "data1").string() + " --script " +
                          (dir / "play.txt").string() + " --record " + (dir / "rec.txt").string() +
                          " --dump-state " + (dir / "played.json").string()),
                  0);
        const std::string recording = readText(dir / "rec.txt");
        EXPECT_EQ(recording.rfind("# tower-defense input record\n# seed ", 0), 0u) << recording;
        for (const char* step : {" down ", " move ", " up ", " hover ", " hover-end", " quit"})
            EXPECT_NE(recording.find(step), std::string::npos) << step;
        ASSERT_EQ(runGame("--data-dir " + (dir / "data2").string() + " --script " +
                          (dir / "rec.txt").string() + " --dump-state " + (dir / "replayed.json").string()),
                  0);
        const Json::Value played = readJson(dir / "played.json");
        const Json::Value replayed = readJson(dir / "replayed.json");
        EXPECT_EQ(played, replayed) << played.toStyledString() << "\nreplayed:\n"
                                    << replayed.toStyledString();
        EXPECT_FALSE(played["screen"].asString().empty());
        fs::remove_all(dir);
    }
}

// The fixed steps a recorded window run played: each frame of the game runs as many steps as the speed
// then chosen, by a "speed N" line or by a tap on the speed button (taken from x2 to x3 in this test).
int stepsPlayed(const std::string& recording, int frames) {
    int steps = 0, speed = 1, from = 0;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int frame = 0, chosen = 0;
        std::string action;
        if (!(words >> frame >> action))
            continue;
        if (action == "up" && line.find(" up 748 604") != std::string::npos)
            chosen = 3;
        else if (action != "speed" || !(words >> chosen))
            continue;
        steps += (frame - from) * speed;
        from = frame;
        speed = chosen;
    }
    return steps + (frames - from) * speed;
}

// A window in a virtual X server: its frames of the game follow the real time (several or none a drawn
// frame, input waiting for the next one), yet its recording replays headless to the very same state.
TEST(RecordReplay, AWindowRunReplaysHeadlessToTheSameState) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const fs::path dir = freshDir("window");
    std::ofstream(dir / "play.txt")
        << "20 drag 480 300 380 350 6\n40 build 2 5 6\n60 speed 3\n70 build 5 9 6\n"
           "100 tap 300 200\n130 speed 2\n150 drag 380 350 470 310 5\n"
           "200 tap 748 604\n";
    // Under the leak checker the window's system libraries are let off (see the suppression file).
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string suppress = "LSAN_OPTIONS=\"suppressions=" + std::string(TD_WINDOW_LSAN_SUPP) +
                                 (lsan ? std::string(":") + lsan : std::string()) + "\" ";
    const std::string window =
        // -a looks for a free display from -n on; starting from one of this process's own keeps two runs at
        // once (another build's tests) from racing for the same one.
        "xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) +
        " -s \"-screen 0 1280x800x24\" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy " + suppress +
        std::string(TD_GAME_BINARY) + " --res-dir " + TD_RES_DIR +
        " --lang en --stage 0 --seed 4 --frames 240 --data-dir " + (dir / "data1").string() + " --script " +
        (dir / "play.txt").string() + " --record " + (dir / "rec.txt").string() + " --dump-state " +
        (dir / "window.json").string() + " >" + (dir / "window.log").string() + " 2>&1";
    const int status = std::system(window.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << window;
    ASSERT_EQ(readText(dir / "window.log").find("running headless"), std::string::npos) << "no window opened";
    // A script step goes in at the first frame of the game at or after its own, so on a busy machine the
    // recorded frames may lag the script's by a frame or two: read them back rather than assume them.
    const std::string recording = readText(dir / "rec.txt");
    for (const char* step : {" speed 3\n", " speed 2\n", " down 748 604\n", " quit\n"})
        EXPECT_NE(recording.find(step), std::string::npos) << step << " in\n" << recording;
    const int steps = stepsPlayed(recording, 240);
    ASSERT_EQ(runGame("--data-dir " + (dir / "data2").string() + " --script " + (dir / "rec.txt").string() +
                      " --dump-state " + (dir / "replayed.json").string()),
              0);
    const Json::Value played = readJson(dir / "window.json"), replayed = readJson(dir / "replayed.json");
    EXPECT_EQ(played, replayed) << played.toStyledString() << "\nreplayed:\n" << replayed.toStyledString();
    // The tap on the speed button took x2 to x3; 240 frames of 1, 3, 2 and 3 steps (about 530 steps, three
    // steps a battle tick).
    EXPECT_EQ(played["speed"].asInt(), 3);
    EXPECT_NEAR(played["battle"]["tick"].asInt(), steps / 3, 1);
    fs::remove_all(dir);
}

TEST(RecordReplay, TheRecordingNamesItsSpeedChangesAndItsBuilds) {
    const fs::path dir = freshDir("speed");
    std::ofstream(dir / "play.txt") << "10 speed 3\n20 build 2 5 6\n40 speed 2\n50 quit\n";
    ASSERT_EQ(runGame("--stage 0 --seed 1 --data-dir " + (dir / "data").string() + " --script " +
                      (dir / "play.txt").string() + " --record " + (dir / "rec.txt").string() +
                      " --dump-state " + (dir / "end.json").string()),
              0);
    const std::string recording = readText(dir / "rec.txt");
    for (const char* line :
         {"\n# stage 0\n", "\n10 speed 3\n", "\n20 build 2 5 6\n", "\n40 speed 2\n", "\n50 quit\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
    EXPECT_EQ(readJson(dir / "end.json")["speed"].asInt(), 2);
    fs::remove_all(dir);
}

// The promotion's settings and icon package come from a server that answers late; the headless run must
// see them at the same frames every time (a run of a few hundred frames lasts less than the delays).
TEST(NetworkWait, AHeadlessRunWaitsForTheServerAndRepeats) {
    test_net::LocalServer server;
    server.server.Get("/moreGameSet.json", [&](const httplib::Request&, httplib::Response& res) {
        server.sleepUnlessStopping(700);
        res.set_content(R"({"gameid1": {"ol_showMore": true}})", "application/json");
    });
    server.server.Get("/version", [&](const httplib::Request&, httplib::Response& res) {
        server.sleepUnlessStopping(500);
        res.set_content("v1\n", "text/plain");
    });
    server.start();
    const fs::path dir = freshDir("network");
    auto run = [&](const std::string& name, const std::string& script) {
        std::ofstream(dir / (name + ".txt")) << script;
        fs::remove_all(dir / ("data-" + name));
        EXPECT_EQ(runGame("--seed 3 --promo-url " + server.url("") + " --data-dir " +
                          (dir / ("data-" + name)).string() + " --script " +
                          (dir / (name + ".txt")).string()),
                  0);
    };
    // The main menu, built after the settings arrived, has the more-games button.
    run("menu", "30 tap 480 320\n150 dump " + (dir / "menu.json").string() + "\n151 quit\n");
    const Json::Value menu = readJson(dir / "menu.json");
    Json::Value more;
    for (const Json::Value& b : menu["buttons"])
        if (b["handler"].asString() == "PressMore")
            more = b["rect"];
    ASSERT_TRUE(more.isArray()) << "no more-games button: the run did not wait for the settings";
    std::ostringstream tap;
    tap << "30 tap 480 320\n160 tap " << more[0].asFloat() + more[2].asFloat() / 2 << " "
        << more[1].asFloat() + more[3].asFloat() / 2 << "\n";
    // Pressed: the icon package's version comes late and its package not at all; the screen opens anyway.
    for (const char* name : {"first", "second"}) {
        run(name, tap.str() + "175 dump " + (dir / name).string() + ".json\n176 quit\n");
    }
    const Json::Value first = readJson(dir / "first.json"), second = readJson(dir / "second.json");
    // The recommendation screen lies over the menu: its buttons are there, and were not before.
    auto hasHandler = [](const Json::Value& dump, const std::string& handler) {
        for (const Json::Value& b : dump["buttons"])
            if (b["handler"].asString() == handler)
                return true;
        return false;
    };
    EXPECT_FALSE(hasHandler(menu, "pressLing"));
    EXPECT_TRUE(hasHandler(first, "pressLing")) << "the recommendation screen is open";
    EXPECT_EQ(first, second);
    fs::remove_all(dir);
}

} // namespace
