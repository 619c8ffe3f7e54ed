// The host side of the platform: surface creation (window or off-screen), the fixed steps of each drawn
// frame, and turning host input (pixels) into design-point touches and back-key presses for the running
// scene, each one shown to the input observer as it goes in.
#include "engine/host_platform.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "app/step_clock.h"
#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/network_jobs.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
#include "engine/settings_store.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"

namespace eng::host {
namespace {

Config g_config;
bool g_background = false;
uint64_t g_lastCounter = 0;
StepClock g_clock{1.0 / 60};
std::function<void(int)> g_speedHandler;
std::function<void(const InputRecord&)> g_observer;

// A window stall longer than this counts as this long (and is then dropped as any late time is).
constexpr double kMaxWindowElapsed = 1.0;

// Window input waiting for the next frame of the game.
struct PendingInput {
    InputRecord::Kind kind;
    int id = 0;
    float x = 0, y = 0; // pixels
    int speed = 0;
};
std::vector<PendingInput> g_pending;

Vec2 toDesign(float x, float y) {
    RenderView* view = RenderView::instance();
    return view ? view->screenToDesign(Vec2(x, y)) : Vec2(x, y);
}

bool inputAllowed() {
    Director& director = Director::instance();
    return !director.hasEnded() && !g_background && director.getRunningScene() && !director.isInTransition();
}

bool waitsForNextFrame() {
    return !g_config.headless;
}

void record(InputRecord::Kind kind, Vec2 point = {}, int speed = 0) {
    if (!g_observer)
        return;
    InputRecord r;
    r.kind = kind;
    r.frame = framesRun();
    r.point = point;
    r.speed = speed;
    g_observer(r);
}

void dispatchTouch(TouchPhase phase, int id, Vec2 point) {
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    switch (phase) {
    case TouchPhase::Down:
        // Single touch (a second finger is ignored) is the dispatcher's job; here only whether input is on.
        if (!inputAllowed())
            return;
        record(InputRecord::Kind::Down, point);
        touches.dispatchBegan(id, point);
        break;
    case TouchPhase::Move:
        record(InputRecord::Kind::Move, point);
        touches.dispatchMoved(id, point);
        break;
    case TouchPhase::Up:
        record(InputRecord::Kind::Up, point);
        touches.dispatchEnded(id, point);
        break;
    }
}

void dispatchBack() {
    if (!inputAllowed())
        return;
    record(InputRecord::Kind::Back);
    Director::instance().getTouchDispatcher().dispatchBackKey();
}

void dispatchHover(bool inside, Vec2 point) {
    if (!inputAllowed())
        return;
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    if (inside) {
        // A hover while a finger is down is the same mouse dragging: the touch has the pointer.
        if (touches.getCurrentTouch())
            return;
        record(InputRecord::Kind::Hover, point);
        touches.setHoverPoint(point);
    } else {
        record(InputRecord::Kind::HoverEnd);
        touches.clearHoverPoint();
    }
}

void dispatchSpeed(int speed) {
    record(InputRecord::Kind::Speed, {}, speed);
    if (g_speedHandler)
        g_speedHandler(speed);
}

void dispatchPending() {
    std::vector<PendingInput> pending;
    pending.swap(g_pending);
    for (const PendingInput& in : pending) {
        switch (in.kind) {
        case InputRecord::Kind::Down:
            dispatchTouch(TouchPhase::Down, in.id, toDesign(in.x, in.y));
            break;
        case InputRecord::Kind::Move:
            dispatchTouch(TouchPhase::Move, in.id, toDesign(in.x, in.y));
            break;
        case InputRecord::Kind::Up:
            dispatchTouch(TouchPhase::Up, in.id, toDesign(in.x, in.y));
            break;
        case InputRecord::Kind::Back:
            dispatchBack();
            break;
        case InputRecord::Kind::Speed:
            dispatchSpeed(in.speed);
            break;
        case InputRecord::Kind::Hover:
            dispatchHover(true, toDesign(in.x, in.y));
            break;
        case InputRecord::Kind::HoverEnd:
            dispatchHover(false, {});
            break;
        default:
            break;
        }
    }
}

void queueOrDispatchTouch(TouchPhase phase, InputRecord::Kind kind, int id, float x, float y) {
    if (waitsForNextFrame())
        g_pending.push_back({kind, id, x, y, 0});
    else
        dispatchTouch(phase, id, toDesign(x, y));
}

// The window's frames of the game: as many as the real time since the last drawn frame holds, input
// waiting for each one, within the drawn frame's budget of steps.
void runWindowFrames() {
    Director& director = Director::instance();
    const uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed =
        static_cast<double>(now - g_lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    g_lastCounter = now;
    g_clock.addElapsed(std::min(elapsed, kMaxWindowElapsed));
    int steps = 0;
    while (g_clock.due() > 0 && !director.hasEnded() && director.isAnimating()) {
        dispatchPending();
        if (steps > 0 && steps + director.getStepsPerFrame() > kMaxStepsPerDrawnFrame)
            break;
        steps += director.stepFrame(g_config.fixedStep);
        g_clock.consume(1);
    }
    bool firstDrop = false;
    const long dropped = g_clock.dropDue(firstDrop);
    if (firstDrop)
        log("host: the frame came late; %ld frames of game time dropped (at most %d steps a frame)", dropped,
            kMaxStepsPerDrawnFrame);
}

// Asked while a headless run waits for the network: a signal's quit ends the wait.
bool quitAsked() {
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

} // namespace

void configure(const Config& config) {
    g_config = config;
    if (!config.resourceRoot.empty())
        FileUtils::instance().setResourceRoot(config.resourceRoot);
    if (!config.dataDir.empty())
        FileUtils::instance().setWritablePath(config.dataDir);
    if (!config.language.empty())
        setLanguageOverride(config.language);
}

const Config& config() {
    return g_config;
}

bool createSurface(int widthPixels, int heightPixels) {
    if (RenderView::instance())
        return false;
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("host: surface size %dx%d is not usable, using 960x640", widthPixels, heightPixels);
        widthPixels = 960;
        heightPixels = 640;
    }
    std::unique_ptr<RenderDevice> device;
    if (!g_config.headless) {
        device = RenderDevice::createWindowed(widthPixels, heightPixels, g_config.windowTitle.c_str(),
                                              g_config.renderer);
        if (!device)
            log("host: no window could be opened, running headless");
    }
    if (!device) {
        g_config.headless = true;
        device = RenderDevice::createHeadless(widthPixels, heightPixels, g_config.renderer);
        // SDL's event queue turns SIGINT and SIGTERM into a quit event; without a window nothing else
        // starts it, and a headless run must stop cleanly on them too.
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            log("host: no event queue, so SIGINT and SIGTERM end the run at once: %s", SDL_GetError());
    }
    Director::instance().setDrawEveryFrame(!g_config.headless || g_config.drawEveryFrame);
    Size pixels = device ? device->getPixelSize() : Size(widthPixels, heightPixels);
    RenderView* view = RenderView::create(pixels);
    view->setRenderDevice(std::move(device));
    TextureCache::instance().reloadAllTextures();
    g_lastCounter = SDL_GetPerformanceCounter();
    g_clock = StepClock(g_config.fixedStep);
    return true;
}

bool hasSurface() {
    return RenderView::instance() != nullptr;
}

void reloadGraphics() {
    TextureCache::instance().reloadAllTextures();
}

void drawFrame() {
    Director& director = Director::instance();
    if (director.hasEnded())
        return;
    if (!director.isAnimating()) {
        // Stopped (the application is in the background): nothing moves, but released objects still go.
        AutoreleasePool::instance().drain();
        return;
    }
    if (g_config.headless)
        director.stepFrame(g_config.fixedStep);
    else
        runWindowFrames();
    director.drawFrame();
    present();
    if (g_config.headless && g_config.waitForNetwork && !director.hasEnded())
        NetworkJobs::instance().waitUntilIdle(quitAsked);
}

uint64_t framesRun() {
    return Director::instance().getTotalFrames();
}

void present() {
    RenderView* view = RenderView::instance();
    if (view && view->getRenderDevice())
        view->getRenderDevice()->present();
}

void touchDown(int id, float x, float y) {
    queueOrDispatchTouch(TouchPhase::Down, InputRecord::Kind::Down, id, x, y);
}

void touchMove(int id, float x, float y) {
    queueOrDispatchTouch(TouchPhase::Move, InputRecord::Kind::Move, id, x, y);
}

void touchUp(int id, float x, float y) {
    queueOrDispatchTouch(TouchPhase::Up, InputRecord::Kind::Up, id, x, y);
}

void touchCancel(int id, float x, float y) {
    Director::instance().getTouchDispatcher().dispatchCancelled(id, toDesign(x, y));
}

void touchAtDesignPoint(TouchPhase phase, Vec2 point) {
    dispatchTouch(phase, 0, point);
}

void backKey() {
    if (waitsForNextFrame())
        g_pending.push_back({InputRecord::Kind::Back});
    else
        dispatchBack();
}

void pointerHover(float x, float y) {
    if (!waitsForNextFrame()) {
        dispatchHover(true, toDesign(x, y));
        return;
    }
    // The newest position of the frame replaces a hover still waiting, so a fast mouse is one input a frame.
    if (!g_pending.empty() && g_pending.back().kind == InputRecord::Kind::Hover) {
        g_pending.back().x = x;
        g_pending.back().y = y;
        return;
    }
    g_pending.push_back({InputRecord::Kind::Hover, 0, x, y, 0});
}

void pointerLeft() {
    if (waitsForNextFrame())
        g_pending.push_back({InputRecord::Kind::HoverEnd});
    else
        dispatchHover(false, {});
}

void hoverAtDesignPoint(bool inside, Vec2 point) {
    dispatchHover(inside, point);
}

void requestSpeed(int speed) {
    if (waitsForNextFrame())
        g_pending.push_back({InputRecord::Kind::Speed, 0, 0, 0, speed});
    else
        dispatchSpeed(speed);
}

void setSpeedHandler(std::function<void(int)> handler) {
    g_speedHandler = std::move(handler);
}

void setInputObserver(std::function<void(const InputRecord&)> observer) {
    g_observer = std::move(observer);
}

void enterBackground() {
    if (g_background)
        return;
    record(InputRecord::Kind::Background);
    g_background = true;
    if (Application* app = Application::instance())
        app->applicationDidEnterBackground();
    // A phone may end a backgrounded app without a word: its saves go into the store's main file now.
    SettingsStore::instance().checkpoint();
}

void enterForeground() {
    if (!g_background)
        return;
    record(InputRecord::Kind::Foreground);
    g_background = false;
    g_lastCounter = SDL_GetPerformanceCounter();
    if (Application* app = Application::instance())
        app->applicationWillEnterForeground();
}

bool isInBackground() {
    return g_background;
}

bool hasEnded() {
    return Director::instance().hasEnded();
}

bool saveScreenshot(const std::string& path) {
    RenderView* view = RenderView::instance();
    if (!view || !view->getRenderDevice()) {
        log("host: no surface to take the screenshot \"%s\" from", printable(path, 4096).c_str());
        return false;
    }
    Director::instance().drawPendingFrame();
    return view->getRenderDevice()->saveScreenshot(path);
}

void shutdown(bool processEnds) {
    // Transfers stop before the scenes that wait for them go.
    HttpClient::instance().shutdown();
    g_pending.clear();
    g_observer = nullptr;
    g_speedHandler = nullptr;
    if (processEnds)
        AudioEngine::instance().endAtExit();
    Director::instance().reset();
    deleteApplication();
    SettingsStore::instance().checkpoint();
}

} // namespace eng::host
