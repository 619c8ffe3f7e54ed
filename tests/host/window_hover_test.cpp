// The desktop hover through a real window: the game runs in a window of a virtual X server, the X
// pointer is moved onto a build icon (no button down) and then out of the window, and the game's own dumps
// show the icon's card appear and go. What it drives is the whole way a mouse takes: the X server's
// motion and leave events, SDL's window events, the host's hover and the battle's card.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each wait is bounded far above what a loaded machine needs; the checks never depend on how long a
// step took, only on what the game's dumps say once it has taken it.
constexpr auto kPatience = std::chrono::seconds(60);
// The script dumps the game's state every kDumpEvery frames, from a second after the strip is asked for
// (it has come to rest by then) up to kLastFrame.
constexpr int kDumpEvery = 6, kFirstDump = 90, kLastFrame = 12000;

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<Json::Value> parse(const fs::path& path) {
    std::ifstream in(path);
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!in || !Json::parseFromStream(reader, in, &root, &errors))
        return std::nullopt;
    return root;
}

// A process started with its own arguments and environment additions (no shell).
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& log,
            int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    for (const std::string& e : env)
        ::putenv(const_cast<char*>(e.c_str()));
    if (FILE* out = std::fopen(log.c_str(), "w")) {
        ::dup2(::fileno(out), 1);
        ::dup2(::fileno(out), 2);
    }
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            ::close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Waits for the process to end; its exit status, or -1 when it did not end by itself in time (then it is
// killed).
int reap(pid_t pid, std::chrono::seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A virtual X server on a display it picks itself (so test runs in parallel never race for one).
class VirtualScreen {
public:
    bool start(const fs::path& log) {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                      "-nolisten", "tcp", "-noreset"},
                     {}, log, fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty())
            return false;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        return display_ != nullptr;
    }
    ~VirtualScreen() {
        if (display_)
            XCloseDisplay(display_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            reap(pid_, std::chrono::seconds(10));
        }
    }
    const std::string& name() const { return name_; }
    Display* display() const { return display_; }

    // The top-level window of that title, once it is mapped.
    std::optional<Window> windowNamed(const std::string& title) const {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(display_, children[i], &name) && name) {
                if (title == name && XGetWindowAttributes(display_, children[i], &a) &&
                    a.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }
    // The pointer to a point of the window (pixels from its top-left corner), or of the whole screen.
    void pointerTo(Window window, int x, int y) const {
        XWarpPointer(display_, None, window, 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// The game's dumps in frame order, each read once the next one exists (so it is written whole).
class Dumps {
public:
    explicit Dumps(fs::path dir) : dir_(std::move(dir)) {}
    static std::string name(int frame) { return "d-" + std::to_string(frame) + ".json"; }
    // The first dump from the current one on for which `wanted` holds; empty when the game ended first or
    // the patience ran out.
    std::optional<Json::Value> until(const std::function<bool(const Json::Value&)>& wanted) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (frame_ + kDumpEvery <= kLastFrame && std::chrono::steady_clock::now() < end) {
            if (!fs::exists(dir_ / name(frame_ + kDumpEvery))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            std::optional<Json::Value> dump = parse(dir_ / name(frame_));
            frame_ += kDumpEvery;
            if (dump && wanted(*dump))
                return dump;
        }
        return std::nullopt;
    }
    int frame() const { return frame_; }

private:
    fs::path dir_;
    int frame_ = kFirstDump;
};

bool cardShown(const Json::Value& dump) {
    return dump["holdCard"]["shown"].asBool();
}

TEST(WindowHover, TheMouseOverABuildIconShowsItsCardAndLeavingTheWindowTakesItAway) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    const fs::path dir = fs::temp_directory_path() / ("td-host-hover-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    VirtualScreen screen;
    ASSERT_TRUE(screen.start(dir / "xvfb.log")) << readText(dir / "xvfb.log");
    // The pointer starts in the screen's middle, where the window will open: out of its way first.
    screen.pointerTo(DefaultRootWindow(screen.display()), 1279, 799);

    // Stage 1: a tap on a free cell at frame 20 opens the build strip; then the game only dumps.
    {
        std::ofstream script(dir / "play.txt");
        script << "20 tap 200 312\n";
        for (int f = kFirstDump; f <= kLastFrame; f += kDumpEvery)
            script << f << " dump " << (dir / Dumps::name(f)).string() << "\n";
        script << kLastFrame + 1 << " quit\n";
    }
    // Under the leak checker the window's system libraries are let off (see the suppression file).
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string suppress = "LSAN_OPTIONS=suppressions=" + std::string(TD_WINDOW_LSAN_SUPP) +
                                 (lsan ? ":" + std::string(lsan) : "");
    const pid_t game = spawn(
        {TD_GAME_BINARY, "--res-dir", TD_RES_DIR, "--lang", "en", "--stage", "1", "--seed", "3", "--size",
         "960x640", "--data-dir", (dir / "data").string(), "--script", (dir / "play.txt").string(),
         "--record", (dir / "rec.txt").string(), "--dump-state", (dir / "end.json").string()},
        {"DISPLAY=" + screen.name(), "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", suppress},
        dir / "game.log");
    ASSERT_GT(game, 0);
    auto stopGame = [&] {
        ::kill(game, SIGTERM); // ends the run as a quit step would, with its dump and recording written
        return reap(game, std::chrono::seconds(60));
    };

    Dumps dumps(dir);
    const std::optional<Json::Value> open =
        dumps.until([](const Json::Value& d) { return d["battle"]["isInLan"].asBool(); });
    if (!open) {
        stopGame();
        FAIL() << "the build strip never opened\n" << readText(dir / "game.log");
    }
    ASSERT_EQ(readText(dir / "game.log").find("running headless"), std::string::npos) << "no window opened";
    // The frost tower's icon (the sixth of the strip), in the window's pixels: a 960x640 window shows the
    // 960x640 design one to one, y down.
    std::vector<Json::Value> icons;
    for (const Json::Value& b : (*open)["buttons"])
        if (b["handler"].asString() == "press_icon")
            icons.push_back(b);
    ASSERT_EQ(icons.size(), 7u);
    const Json::Value& r = icons[5]["rect"];
    const int x = static_cast<int>(r[0].asFloat() + r[2].asFloat() / 2);
    const int y = 640 - static_cast<int>(r[1].asFloat() + r[3].asFloat() / 2);
    const int kind = icons[5]["tag"].asInt();
    std::optional<Window> window;
    for (int i = 0; i < 500 && !window; ++i) {
        window = screen.windowNamed("Tower Defense");
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(window.has_value()) << "no window named \"Tower Defense\" on " << screen.name();
    EXPECT_FALSE(cardShown(*open)) << "no card before the mouse comes";

    screen.pointerTo(*window, x, y);
    const std::optional<Json::Value> shown = dumps.until(cardShown);
    ASSERT_TRUE(shown.has_value()) << "the card never showed\n" << readText(dir / "game.log");
    EXPECT_EQ((*shown)["holdCard"]["kind"].asInt(), kind);
    EXPECT_TRUE((*shown)["battle"]["isInLan"].asBool()) << "a look builds nothing and keeps the strip open";

    // Out of the window: past its right and bottom edges, whatever its place on the screen.
    screen.pointerTo(DefaultRootWindow(screen.display()), 1279, 799);
    const std::optional<Json::Value> gone = dumps.until([](const Json::Value& d) { return !cardShown(d); });
    ASSERT_TRUE(gone.has_value()) << "the card stayed after the pointer left the window";
    EXPECT_TRUE((*gone)["battle"]["isInLan"].asBool());

    ASSERT_EQ(stopGame(), 0) << readText(dir / "game.log");
    const Json::Value end = parse(dir / "end.json").value_or(Json::Value());
    int towers = 0;
    for (const Json::Value& u : end["battle"]["units"])
        towers += u["isTower"].asBool() ? 1 : 0;
    EXPECT_EQ(towers, 0) << "nothing was built";
    EXPECT_GE(end["holdCard"]["timesShown"].asInt(), 1);
    // The recording holds the mouse as the game received it: the leave came as a hover-end, not only as
    // SDL's last motion to the edge.
    const std::string recording = readText(dir / "rec.txt");
    EXPECT_NE(recording.find(" hover "), std::string::npos) << recording;
    EXPECT_NE(recording.find(" hover-end\n"), std::string::npos) << recording;
    fs::remove_all(dir);
}

} // namespace
