// The desktop host run headless, as scripts and CI run it: the demo scene's screenshot shows its layers,
// sprites and labels where they must be, drawing only the asked-for frames changes no picture and no
// state, and a bad command line or script is refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

int runGame(const std::string& args) {
    std::string command =
        std::string(TD_GAME_BINARY) + " --res-dir " + TD_RES_DIR + " " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Pixel {
    int r, g, b;
};

class Shot {
public:
    explicit Shot(const std::string& path) : surface_(IMG_Load(path.c_str())) {
        if (surface_) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surface_);
            surface_ = rgba;
        }
    }
    ~Shot() { SDL_FreeSurface(surface_); }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Design point of a 960x640 design shown 1:1, origin bottom-left.
    Pixel at(int x, int y) const {
        const uint8_t* p =
            static_cast<const uint8_t*>(surface_->pixels) + (height() - 1 - y) * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the box are close to the colour.
    int countNear(int x0, int y0, int x1, int y1, Pixel c, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel p = at(x, y);
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance)
                    ++n;
            }
        }
        return n;
    }

private:
    SDL_Surface* surface_;
};

fs::path tempDir() {
    fs::path dir = fs::temp_directory_path() / ("td-host-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(HeadlessRun, DemoScreenshotShowsItsLayersSpritesAndLabels) {
    fs::path shot = tempDir() / "demo.png";
    ASSERT_EQ(runGame("--demo --headless --frames 30 --data-dir " + tempDir().string() + " --screenshot " +
                      shot.string()),
              0);
    Shot image(shot.string());
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image.width(), 960);
    ASSERT_EQ(image.height(), 640);
    const Pixel background{20, 30, 70};
    // The background layer in an empty corner.
    EXPECT_GT(image.countNear(0, 600, 40, 640, background, 4), 1500);
    // The still tower sprite at (160, 360): its body is drawn, not the background.
    EXPECT_LT(image.countNear(130, 330, 190, 390, background, 10), 600);
    // The title label (white) and the CJK label (yellow) have their colour inside their boxes.
    EXPECT_GT(image.countNear(240, 585, 720, 620, {255, 255, 255}, 40), 300);
    EXPECT_GT(image.countNear(280, 525, 680, 565, {255, 220, 0}, 50), 200);
    // The solid panel behind the digits is its own colour.
    EXPECT_GT(image.countNear(360, 12, 600, 20, {250, 250, 250}, 6), 1500);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HeadlessRun, AScriptedBattleFromTheCommandLineRepeatsWithItsSeed) {
    fs::path script = tempDir() / "battle.txt";
    std::ofstream(script) << "10 build 2 5 6\n10 build 5 9 6\n10 build 2 -1 7\n300 dump "
                          << (tempDir() / "mid.json").string() << "\n301 quit\n";
    std::string dumps[2];
    for (int run = 0; run < 2; ++run) {
        fs::path data = tempDir() / ("battle-data-" + std::to_string(run));
        fs::path dump = tempDir() / ("battle-" + std::to_string(run) + ".json");
        ASSERT_EQ(runGame("--headless --stage 0 --seed 11 --data-dir " + data.string() + " --script " +
                          script.string() + " --dump-state " + dump.string()),
                  0);
        dumps[run] = readFile(dump);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    const std::string& d = dumps[0];
    EXPECT_NE(d.find("\"screen\" : \"GameLayer\""), std::string::npos) << "straight into the battle";
    EXPECT_NE(d.find("\"battle\""), std::string::npos);
    // Two towers were built (the third cell is off the map) and they paid their price.
    size_t towers = 0;
    for (size_t at = d.find("\"isTower\" : true"); at != std::string::npos;
         at = d.find("\"isTower\" : true", at + 1))
        ++towers;
    EXPECT_EQ(towers, 2u);
    EXPECT_NE(readFile(tempDir() / "mid.json").find("\"tick\" : 100"), std::string::npos)
        << "3 frames a tick";
}

// A run that draws only its screenshots and one that draws every frame take the same pictures and dumps:
// the simulation, the animations and the frame count do not depend on drawing.
TEST(HeadlessRun, DrawingOnlyTheAskedForFramesChangesNothing) {
    const std::string files[] = {"early.png", "early.json", "later.png", "later.json", "end.png", "end.json"};
    auto run = [&](const std::string& name, const std::string& flags) {
        fs::path dir = tempDir() / name;
        fs::create_directories(dir);
        fs::path script = dir / "play.txt";
        // A battle: two towers built, enemies walking in, towers firing.
        std::ofstream(script) << "10 build 2 5 6\n10 build 5 9 6\n"
                              << "60 screenshot " << (dir / files[0]).string() << "\n"
                              << "200 dump " << (dir / files[1]).string() << "\n"
                              << "420 screenshot " << (dir / files[2]).string() << "\n"
                              << "421 dump " << (dir / files[3]).string() << "\n"
                              << "500 quit\n";
        EXPECT_EQ(runGame("--headless --stage 0 --seed 11 " + flags + " --script " + script.string() +
                          " --data-dir " + (dir / "data").string() + " --screenshot " +
                          (dir / files[4]).string() + " --dump-state " + (dir / files[5]).string()),
                  0);
        return dir;
    };
    fs::path fast = run("fast", ""), full = run("full", "--draw-all");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string a = readFile(fast / file), b = readFile(full / file);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
    // Pictures taken at different frames differ: the comparison above is not of blank pictures.
    EXPECT_NE(readFile(fast / files[0]), readFile(fast / files[2]));
}

TEST(HeadlessRun, RefusesABadCommandLineOrScript) {
    EXPECT_EQ(runGame("--headless --size 0x0"), 2);
    EXPECT_EQ(runGame("--headless --frobnicate"), 2);
    EXPECT_EQ(runGame("--headless --renderer gpu"), 2);
    EXPECT_EQ(runGame("--headless --stage 24"), 2);
    EXPECT_EQ(runGame("--headless --seed x"), 2);
    fs::path script = tempDir() / "bad.txt";
    std::ofstream(script) << "10 tap 1\n";
    EXPECT_EQ(runGame("--headless --script " + script.string()), 2);
}

} // namespace
