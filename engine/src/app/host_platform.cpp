// The host side of the platform: surface creation (window or off-screen), frame pacing, and turning host
// input (pixels) into design-point touches and back-key presses for the running scene.
#include "engine/host_platform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/application.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_view.h"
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
    RenderView* view = RenderView::shared();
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
    if (RenderView::shared())
        return false;
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("host: surface size %dx%d is not usable, using 960x640", widthPixels, heightPixels);
        widthPixels = 960;
        heightPixels = 640;
    }
    std::unique_ptr<RenderDevice> device;
    if (!g_config.headless) {
        device = RenderDevice::createWindowed(widthPixels, heightPixels, "Tower Defense");
        if (!device)
            log("host: no window could be opened, running headless");
    }
    if (!device) {
        g_config.headless = true;
        device = RenderDevice::createHeadless(widthPixels, heightPixels);
    }
    Size pixels = device ? device->pixelSize() : Size(widthPixels, heightPixels);
    RenderView* view = RenderView::create(pixels);
    view->setRenderDevice(std::move(device));
    TextureCache::instance().reloadAllTextures();
    g_lastCounter = SDL_GetPerformanceCounter();
    return true;
}

bool hasSurface() {
    return RenderView::shared() != nullptr;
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
        AutoreleasePool::current().drain();
        return;
    }
    director.mainLoop(dt);
    present();
}

void present() {
    RenderView* view = RenderView::shared();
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
    RenderView* view = RenderView::shared();
    if (!view || !view->getRenderDevice()) {
        log("host: no surface to take the screenshot \"%s\" from", path.c_str());
        return false;
    }
    return view->getRenderDevice()->saveScreenshot(path);
}

namespace {
// Mouse positions come in window units; on a high-density screen the surface has more pixels than that.
Vec2 windowToPixels(int x, int y) {
    RenderView* view = RenderView::shared();
    SDL_Window* window = static_cast<SDL_Window*>(view->getRenderDevice()->nativeWindow());
    int w = 0, h = 0;
    if (window)
        SDL_GetWindowSize(window, &w, &h);
    Size frame = view->getFrameSize();
    float sx = w > 0 ? frame.width / static_cast<float>(w) : 1;
    float sy = h > 0 ? frame.height / static_cast<float>(h) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}
} // namespace

bool pollEvent(Event& event) {
    if (g_config.headless || !RenderView::shared() || !RenderView::shared()->getRenderDevice())
        return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        event = Event{};
        switch (e.type) {
        case SDL_QUIT:
            event.type = Event::Type::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            event.type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::TouchDown : Event::Type::TouchUp;
            Vec2 p = windowToPixels(e.button.x, e.button.y);
            event.x = p.x;
            event.y = p.y;
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                break;
            event.type = Event::Type::TouchMove;
            Vec2 p = windowToPixels(e.motion.x, e.motion.y);
            event.x = p.x;
            event.y = p.y;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Size frame = RenderView::shared()->getFrameSize();
            event.type = e.type == SDL_FINGERDOWN ? Event::Type::TouchDown
                         : e.type == SDL_FINGERUP ? Event::Type::TouchUp
                                                  : Event::Type::TouchMove;
            event.x = e.tfinger.x * frame.width;
            event.y = e.tfinger.y * frame.height;
            return true;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat)
                break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                event.type = Event::Type::Back;
                return true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                event.type = Event::Type::Background;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                event.type = Event::Type::Foreground;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                RenderView* view = RenderView::shared();
                if (view->getRenderDevice())
                    view->setFrameSize(view->getRenderDevice()->pixelSize());
            }
            break;
        default:
            break;
        }
    }
    return false;
}

void shutdown() {
    // Transfers stop before the scenes that wait for them go.
    HttpClient::shared().shutdown();
    Director::instance().reset();
    deleteApplication();
}

} // namespace eng::host
