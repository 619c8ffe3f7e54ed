// The host side of the platform: surface creation (window or off-screen), frame pacing, and turning host
// input (pixels) into design-point touches and back-key presses for the running scene.
#include "engine/host_platform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/application.h"
#include "engine/audio_engine.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/language.h"
#include "engine/log.h"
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

// A window frame longer than this is treated as this long (a debugger stop, a dragged window).
constexpr float kMaxWindowStep = 0.25f;

Vec2 toDesign(float x, float y) {
    RenderView* view = RenderView::instance();
    return view ? view->screenToDesign(Vec2(x, y)) : Vec2(x, y);
}

bool inputAllowed() {
    Director& director = Director::instance();
    return !director.hasEnded() && !g_background && director.getRunningScene() && !director.isInTransition();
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
    float dt = g_config.fixedStep;
    if (!g_config.headless) {
        uint64_t now = SDL_GetPerformanceCounter();
        dt = static_cast<float>(now - g_lastCounter) / static_cast<float>(SDL_GetPerformanceFrequency());
        g_lastCounter = now;
        dt = std::clamp(dt, 0.0f, kMaxWindowStep);
    }
    if (director.hasEnded())
        return;
    if (!director.isAnimating()) {
        // Stopped (the application is in the background): nothing moves, but released objects still go.
        AutoreleasePool::instance().drain();
        return;
    }
    director.mainLoop(dt);
    present();
}

void present() {
    RenderView* view = RenderView::instance();
    if (view && view->getRenderDevice())
        view->getRenderDevice()->present();
}

void touchDown(int id, float x, float y) {
    // Single touch (a second finger is ignored) is the dispatcher's job; here only whether input is on.
    if (!inputAllowed())
        return;
    Director::instance().getTouchDispatcher().dispatchBegan(id, toDesign(x, y));
}

void touchMove(int id, float x, float y) {
    Director::instance().getTouchDispatcher().dispatchMoved(id, toDesign(x, y));
}

void touchUp(int id, float x, float y) {
    Director::instance().getTouchDispatcher().dispatchEnded(id, toDesign(x, y));
}

void touchCancel(int id, float x, float y) {
    Director::instance().getTouchDispatcher().dispatchCancelled(id, toDesign(x, y));
}

void backKey() {
    if (!inputAllowed())
        return;
    Director::instance().getTouchDispatcher().dispatchBackKey();
}

void enterBackground() {
    if (g_background)
        return;
    g_background = true;
    if (Application* app = Application::instance())
        app->applicationDidEnterBackground();
    // A phone may end a backgrounded app without a word: its saves go into the store's main file now.
    SettingsStore::instance().checkpoint();
}

void enterForeground() {
    if (!g_background)
        return;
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
        log("host: no surface to take the screenshot \"%s\" from", path.c_str());
        return false;
    }
    Director::instance().drawPendingFrame();
    return view->getRenderDevice()->saveScreenshot(path);
}

void shutdown(bool processEnds) {
    // Transfers stop before the scenes that wait for them go.
    HttpClient::instance().shutdown();
    if (processEnds)
        AudioEngine::instance().endAtExit();
    Director::instance().reset();
    deleteApplication();
    SettingsStore::instance().checkpoint();
}

} // namespace eng::host
