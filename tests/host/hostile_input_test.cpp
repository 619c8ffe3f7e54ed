// The host against hostile input: a command line read strictly (a clear message and exit status 2), script
// frames capped so the host's frame arithmetic cannot overflow, scripts bounded in size and expansion (a
// folder, a device, a huge file or endless drags refused before the run), a screenshot or dump that cannot
// be written failing the run, a headless run that SIGTERM, SIGINT or SIGHUP stops cleanly, its dump and
// screenshot still written, and a game that goes on when one of its content files is hostile.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "script.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path tempDir() {
    fs::path dir = fs::temp_directory_path() / ("td-hostile-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the game with the arguments; its exit status and what it wrote on stderr.
std::pair<int, std::string> runGame(const std::string& args) {
    const fs::path err = tempDir() / "stderr.txt";
    std::string command = std::string(TD_GAME_BINARY) + " --res-dir " + TD_RES_DIR + " --data-dir " +
                          (tempDir() / "data").string() + " " + args + " 2>" + err.string() + " >/dev/null";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(err)};
}

bool parse(std::vector<const char*> args, Options& o, std::string& error) {
    args.insert(args.begin(), "tower-defense");
    return parseCommandLine(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(HostileInput, CommandLineNumbersMustBeWholeAndInRange) {
    const struct {
        std::vector<const char*> args;
        const char* message;
    } bad[] = {
        {{"--size", "960x640junk"}, "--size \"960x640junk\" is not WxH"},
        {{"--size", "960"}, "--size \"960\""},
        {{"--size", "x640"}, "--size \"x640\""},
        {{"--size", "0x640"}, "from 1 to 8192"},
        {{"--size", "8193x640"}, "from 1 to 8192"},
        {{"--size", " 960x640"}, "--size \" 960x640\""},
        {{"--frames", "99999999999999999999"}, "--frames \"99999999999999999999\" is not a whole number"},
        {{"--frames", "-1"}, "--frames \"-1\""},
        {{"--frames", "10x"}, "--frames \"10x\""},
        {{"--frames", ""}, "--frames needs a value"},
        {{"--seed", "-1"}, "--seed \"-1\""},
        {{"--seed", "18446744073709551616"}, "--seed \"18446744073709551616\""},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--promo-url", "file:///etc"}, "--promo-url \"file:///etc\" is not an http:// or https:// address"},
        {{"--promo-url", "127.0.0.1:8765"}, "is not an http:// or https:// address"},
    };
    for (const auto& c : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }

    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--size", "1136x640", "--frames", "9223372036854775807", "--seed",
                       "18446744073709551615", "--script", "s.txt", "--promo-url", "http://127.0.0.1:8765"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1136);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.frames, 9223372036854775807L);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.promoUrl, "http://127.0.0.1:8765");

    // The game itself stops on them with the message and status 2, before any frame.
    auto [status, err] = runGame("--headless --size 960x640junk");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--size \"960x640junk\""), std::string::npos) << err;
    std::tie(status, err) = runGame("--headless --frames 99999999999999999999");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("--frames"), std::string::npos) << err;
}

TEST(HostileInput, ScriptFramesAreCappedAndAFolderIsNoScript) {
    const char* bad[] = {
        "9223372036854775807 back",           // past a long once a frame is added
        "9223372036854775806 drag 0 0 1 1 5", // its moves would overflow the frame count
        "100000001 tap 1 2",                  // just past the cap
        "99999999999999999999 quit",          // past the range of a long
    };
    for (const char* line : bad)
        EXPECT_FALSE(parseScript(line, "test")) << line;
    auto atCap = parseScript(std::to_string(kMaxScriptFrame) + " drag 0 0 1 1 10000", "test");
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->front().frame, kMaxScriptFrame);

    auto [status, err] = runGame("--headless --script " + tempDir().string());
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("is a folder"), std::string::npos) << err;
}

// A script is refused before the first frame when reading it or playing it would take without bound: a
// device in place of a file, a file past the size cap, drags whose moves add up past the input cap (the
// message names the line that passes it).
TEST(HostileInput, ScriptsAreBoundedBeforeTheRunStarts) {
    const fs::path dir = tempDir() / "bounded-scripts";
    fs::create_directories(dir);
    std::string drags;
    for (int i = 1; i <= 100; ++i) // each 10,002 inputs: the 100th passes 1,000,000
        drags += std::to_string(i) + " drag 0 0 900 600 " + std::to_string(kMaxDragSteps) + "\n";
    std::ofstream(dir / "drags.txt") << drags;
    const fs::path huge = dir / "huge.txt";
    std::ofstream(huge) << "1 quit\n";
    fs::resize_file(huge, kMaxScriptBytes + 1); // sparse: no disk taken
    const struct {
        std::string script, message;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {huge.string(), "more than a script may be"},
        {(dir / "drags.txt").string(), "line 100: the script expands to more than 1000000 inputs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto [status, err] = runGame("--headless --frames 5 --script " + c.script);
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // One drag fewer is played.
    drags.resize(drags.rfind("100 drag"));
    auto steps = parseScript(drags, "test");
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->size(), 99u);
}

// A screenshot or dump that cannot be written (a full disk) is a failed run, not a quiet success.
TEST(HostileInput, AnUnwritableScreenshotOrDumpFailsTheRun) {
    for (const char* option : {"--screenshot", "--dump-state"}) {
        SCOPED_TRACE(option);
        auto [status, err] = runGame(std::string("--headless --frames 2 ") + option + " /dev/full");
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("/dev/full"), std::string::npos) << err;
    }
    const fs::path shot = tempDir() / "written.png";
    auto [status, err] = runGame("--headless --frames 2 --screenshot " + shot.string());
    EXPECT_EQ(status, 0) << err;
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// True once the process has a handler for the signal (bit sig - 1 of SigCgt in /proc/<pid>/status).
bool catches(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    }
    return false;
}

TEST(HostileInput, SigtermSigintAndSighupStopAHeadlessRunCleanly) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const fs::path dir = tempDir() / ("signal-" + std::to_string(sig));
        fs::create_directories(dir / "data");
        const std::string dump = (dir / "state.json").string(), shot = (dir / "last.png").string();
        const std::string dataDir = (dir / "data").string();
        // Frames enough that the run cannot end by itself while the test waits (an idle frame is cheap).
        std::vector<const char*> argv = {TD_GAME_BINARY, "--headless", "--frames",     "4000000000",
                                         "--res-dir",    TD_RES_DIR,   "--data-dir",   dataDir.c_str(),
                                         "--dump-state", dump.c_str(), "--screenshot", shot.c_str(),
                                         nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // The run starts with the signal at its default and unblocked, as from a terminal: a test runner
        // started in the background of a script ignores SIGINT, which the run would inherit and keep.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaulted, unblocked;
        sigemptyset(&defaulted);
        sigaddset(&defaulted, sig);
        sigemptyset(&unblocked);
        posix_spawnattr_setsigdefault(&attributes, &defaulted);
        posix_spawnattr_setsigmask(&attributes, &unblocked);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, TD_GAME_BINARY, &actions, &attributes,
                                        const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(spawned, 0);

        // Signalled once its loop is set to catch the signal (before that, the default would end it).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!catches(pid, sig) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(pid, sig), 0);

        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the run did not stop on the signal";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(dir / "stderr.txt");
        EXPECT_NE(readAll(dump).find("curSceneId"), std::string::npos);
        EXPECT_GT(fs::file_size(shot), 0u);
    }
}

std::string fixture(const std::string& name) {
    return readAll(fs::path(TD_FIXTURES_DIR) / "hostile" / name);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The game (or the layer's demo, for the atlas list, tile map and batch picture it loads) started with one
// content file replaced by a hostile one: the log names the file and the run goes on to its end, or the
// demo stops at once as it does without its content. A hang would end at the timeout (status 124), a crash
// or abort with a signal.
TEST(HostileInput, TheGameGivenAHostileContentFileNamesItAndGoesOn) {
    const struct {
        const char* file; // under "640X960"
        std::string bytes;
        const char* mode;
    } cases[] = {
        {"option.plist", fixture("nul_string.plist"), ""},
        {"option.plist", repeat("<array>", 200000) + repeat("</array>", 200000), ""},
        {"logo.png", fixture("lying_chunk.png"), ""},
        {"CloseNormal.png", fixture("huge.png"), ""},
        {"demo/demo.plist", fixture("nul_key.plist"), "--demo"},
        {"demo/demo_map.tmx",
         R"(<map orientation="orthogonal" width="8" height="3" tilewidth="2147483647" tileheight="40">)"
         R"(<tileset firstgid="1" source="demo_tiles.tsx"/></map>)",
         "--demo"},
        {"demo/demo.png", fixture("zero_width.png"), "--demo"},
        // Font substitutes that would have fontconfig read a device without end (a battle draws labels).
        {"fonts/fonts.conf", "<fontconfig><include>/dev/zero</include></fontconfig>", "--stage 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path res = tempDir() / "res";
        fs::remove_all(res);
        fs::copy(TD_RES_DIR, res, fs::copy_options::recursive);
        std::ofstream(res / "640X960" / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        const fs::path err = tempDir() / "stderr.txt";
        const std::string command = "timeout -k 5 60 " + std::string(TD_GAME_BINARY) +
                                    " --headless --frames 60 " + c.mode + " --res-dir " + res.string() +
                                    " --data-dir " + (tempDir() / "data").string() + " >/dev/null 2>" +
                                    err.string();
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        // The demo ends at once, with status 1, when its own content does not load; the game goes on.
        EXPECT_EQ(WEXITSTATUS(status),
                  std::string(c.mode) == "--demo" && std::string(c.file) != "demo/demo_map.tmx" ? 1 : 0)
            << readAll(err);
        const std::string log = readAll(err);
        EXPECT_NE(log.find(fs::path(c.file).filename().string()), std::string::npos) << log;
    }
}

} // namespace
