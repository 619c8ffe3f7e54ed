// The helpers of game_test_support.h.
#include "game/game_test_support.h"

#include <jni.h>
#include <stdlib.h>

#include <filesystem>

#include "core/Game.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/host_platform.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "promo/MoreGame.h"
#include "state/GameValue.h"

// Drives the real game through the same two JNI entry points the Android renderer calls, here with
// null environment and object. A one-time start prepares the folders, wraps the start scene's
// builder to watch it, runs the init entry and copies the state it left into file-level variables
// that the getters read. Later helpers advance the game by calling the render entry once per
// frame.
extern "C" JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeInit(JNIEnv*, jobject, jint,
                                                                                  jint);
extern "C" JNIEXPORT void JNICALL Java_com_kemo_cppbridge_GameRenderer_nativeRender(JNIEnv*, jobject);

namespace gametest {
namespace {
// The function-local static is destroyed at normal process exit, and its destructor then deletes
// each recorded folder with its contents.
std::vector<std::string>& tempDirs() {
    static struct Dirs {
        std::vector<std::string> list;
        ~Dirs() {
            for (const auto& d : list)
                std::filesystem::remove_all(d);
        }
    } dirs;
    return dirs.list;
}
} // namespace

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "td-game-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself and returns that buffer, or null on failure,
    // which gives the caller an empty path.
    char* made = mkdtemp(pattern.data());
    if (!made)
        return {};
    tempDirs().push_back(made);
    return std::string(made) + "/";
}

void prepareFolders() {
    static bool done = false;
    if (done)
        return;
    done = true;
    eng::setLogEcho(false);
    eng::FileUtils::instance().setResourceRoot(TD_RES_DIR);
    eng::FileUtils::instance().setWritablePath(makeTempDir());
}

namespace {
int g_startBuilds = 0;
Game* g_gameDuringStart = nullptr;
GameValue g_valuesAfterStart;
AudioAfterStart g_audioAfterStart;
bool g_started = false;
bool g_showMoreAfterStart = false;
} // namespace

void startGame() {
    prepareFolders();
    // Set before the init call, so a nested call returns at once; g_started turns true only after
    // the snapshots are taken.
    static bool started = false;
    if (started)
        return;
    started = true;
    int startId = 0; // the content's options start with the logo splash
    // Swapping in null is how the registered builder is obtained; the wrapper below captures it to
    // forward each build.
    SceneBuilder real = SceneTable::setBuilder(startId, nullptr);
    SceneTable::setBuilder(startId, [real](const std::string& file) -> eng::Scene* {
        ++g_startBuilds;
        g_gameDuringStart = Game::shareGame();
        return real ? real(file) : nullptr;
    });
    Java_com_kemo_cppbridge_GameRenderer_nativeInit(nullptr, nullptr, 960, 640);
    SceneTable::setBuilder(startId, real);
    // Copied by value, so tests that change the live object leave this snapshot alone.
    g_valuesAfterStart = *GameValue::shareGameValue();
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    g_audioAfterStart = {audio.getCurrentMusic(), audio.getBackgroundMusicVolume(), audio.getEffectsVolume(),
                         audio.preloadedEffects()};
    g_showMoreAfterStart = MoreGame::shareMoreGame()->showMore;
    g_started = true;
}

bool showMoreAfterStart() {
    return g_showMoreAfterStart;
}

const AudioAfterStart& audioAfterStart() {
    return g_audioAfterStart;
}

bool gameStarted() {
    return g_started;
}

int startSceneBuilds() {
    return g_startBuilds;
}
Game* gameSeenDuringStart() {
    return g_gameDuringStart;
}
const GameValue& valuesAfterStart() {
    return g_valuesAfterStart;
}

eng::Scene* resetToStandIn() {
    startGame();
    eng::Director& director = eng::Director::instance();
    director.reset();
    director.setView(eng::RenderView::instance());
    eng::Scene* scene = makeStandInScene();
    director.runWithScene(scene);
    frames(1);
    return scene;
}

void tap(float x, float y) {
    // The host takes screen points, so the design point is converted first. Down and up follow
    // with no frame between them.
    eng::Vec2 p = eng::RenderView::instance()->designToScreen(eng::Vec2(x, y));
    eng::host::touchDown(0, p.x, p.y);
    eng::host::touchUp(0, p.x, p.y);
}

void frames(int n) {
    for (int i = 0; i < n; ++i)
        Java_com_kemo_cppbridge_GameRenderer_nativeRender(nullptr, nullptr);
}

void runSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame: a quotient of 5.9999 gives 6, where plain truncation
    // would give 5.
    frames(static_cast<int>(seconds / eng::host::config().fixedStep + 0.5f));
}

eng::Scene* makeStandInScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Node::create());
    return scene;
}

FakeScreen::FakeScreen(int id, bool buildsScene)
    : id_(id), files_(std::make_shared<std::vector<std::string>>()) {
    auto files = files_;
    // The builder captures the shared list rather than this, so a copy of it stays valid after the
    // object is gone. The file is recorded even when no scene is built.
    previous_ = SceneTable::setBuilder(id, [files, buildsScene](const std::string& file) -> eng::Scene* {
        files->push_back(file);
        return buildsScene ? makeStandInScene() : nullptr;
    });
}

FakeScreen::~FakeScreen() {
    // Two objects for one id must be destroyed in reverse order, or the older fake builder is put
    // back.
    SceneTable::setBuilder(id_, previous_);
}

} // namespace gametest
