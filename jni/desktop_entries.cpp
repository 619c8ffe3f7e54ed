// Entries for the desktop host beside the renderer entries a phone host uses: configuration, window
// events, screenshots and the design-to-screen mapping of scripted input. Thin forwards to the platform.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/HostRequests.h"
#include "battle/model/BattleRandom.h"
#include "core/Game.h"
#include "desktop_entries.h"
#include "engine/audio_engine.h"
#include "engine/demo_scene.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/host_platform.h"
#include "engine/render_view.h"

// A sanitizer checks the process at its exit (leaks, races): such builds end it the usual way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TD_CHECKS_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TD_CHECKS_AT_EXIT 1
#endif
#endif
#ifndef TD_CHECKS_AT_EXIT
#define TD_CHECKS_AT_EXIT 0
#endif

extern "C" {

void td_configure(const td_config* config) {
    eng::host::Config c;
    c.headless = config->headless != 0;
    c.windowConfigured = true;
    if (config->fixed_step > 0)
        c.fixedStep = config->fixed_step;
    if (config->res_dir)
        c.resourceRoot = config->res_dir;
    if (config->data_dir)
        c.dataDir = config->data_dir;
    if (config->lang)
        c.language = config->lang;
    if (config->window_title)
        c.windowTitle = config->window_title;
    c.seed = config->seed;
    // A headless desktop run is scripted play: the network must not outrun it.
    c.waitForNetwork = c.headless;
    c.drawEveryFrame = config->draw_all != 0;
    if (config->renderer && std::strcmp(config->renderer, "pixman") == 0)
        c.renderer = eng::RendererKind::Pixman;
    else if (config->renderer && std::strcmp(config->renderer, "sdl-software") == 0)
        c.renderer = eng::RendererKind::SdlSoftware;
    // The game draws its random numbers from the C library; a seed makes a scripted run repeatable.
    std::srand(static_cast<unsigned>(config->seed));
    setBattleSeed(config->has_seed ? std::optional<uint64_t>(config->seed) : std::nullopt);
    Game::setStartStage(config->has_stage ? config->stage : -1);
    // Headless runs are for tests and scripted play: keep the sound system off the machine's devices.
    if (c.headless)
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::host::configure(c);
    if (config->promo_url && *config->promo_url)
        HostRequests::onPromotionServer(config->promo_url);
    // Only the desktop host configures the game this way: it stands in for the phone host's bridge.
    HostRequests::onDesktopHost();
}

// The plain C numbers are the platform's own, cast across: they must stay in step.
static_assert(static_cast<int>(eng::host::Event::Type::Speed) == TD_EVENT_SPEED);
static_assert(static_cast<int>(eng::host::Event::Type::HoverEnd) == TD_EVENT_HOVER_END);
static_assert(static_cast<int>(eng::host::InputRecord::Kind::Speed) == TD_INPUT_SPEED);
static_assert(static_cast<int>(eng::host::InputRecord::Kind::HoverEnd) == TD_INPUT_HOVER_END);

int td_poll_event(td_event* out) {
    eng::host::Event e;
    if (!eng::host::pollEvent(e))
        return 0;
    out->type = static_cast<int>(e.type);
    out->x = e.x;
    out->y = e.y;
    out->speed = e.speed;
    return 1;
}

void td_touch_design(int phase, float x, float y) {
    using eng::host::TouchPhase;
    const TouchPhase phases[] = {TouchPhase::Down, TouchPhase::Move, TouchPhase::Up};
    if (phase >= 0 && phase <= 2)
        eng::host::touchAtDesignPoint(phases[phase], eng::Vec2(x, y));
}

void td_pointer_hover(float x, float y) {
    eng::host::pointerHover(x, y);
}

void td_pointer_left(void) {
    eng::host::pointerLeft();
}

void td_hover_design(int inside, float x, float y) {
    eng::host::hoverAtDesignPoint(inside != 0, eng::Vec2(x, y));
}

void td_request_speed(int speed) {
    eng::host::requestSpeed(speed);
}

long long td_frames_run(void) {
    return static_cast<long long>(eng::host::framesRun());
}

void td_set_input_recorder(void (*recorder)(const td_input*, void*), void* context) {
    if (!recorder) {
        eng::host::setInputObserver(nullptr);
        return;
    }
    eng::host::setInputObserver([recorder, context](const eng::host::InputRecord& r) {
        td_input in{};
        in.kind = static_cast<int>(r.kind);
        in.frame = static_cast<long long>(r.frame);
        in.x = r.point.x;
        in.y = r.point.y;
        in.speed = r.speed;
        recorder(&in, context);
    });
}

int td_screenshot(const char* path) {
    return eng::host::saveScreenshot(path) ? 1 : 0;
}

void td_design_to_screen(float x, float y, float* px, float* py) {
    eng::Vec2 p(x, y);
    if (eng::RenderView* view = eng::RenderView::instance())
        p = view->designToScreen(p);
    *px = p.x;
    *py = p.y;
}

int td_has_ended(void) {
    return eng::host::hasEnded() ? 1 : 0;
}

int td_is_headless(void) {
    return eng::host::config().headless ? 1 : 0;
}

int td_run_demo(int width, int height) {
    eng::host::createSurface(width, height);
    eng::Director& director = eng::Director::instance();
    eng::RenderView::instance()->setDesignResolutionSize(960, 640, eng::ResolutionPolicy::ShowAll);
    eng::FileUtils::instance().setSearchPaths({"640X960"});
    eng::Scene* scene = eng::createDemoScene();
    if (!scene)
        return 0;
    director.runWithScene(scene);
    return 1;
}

void td_shutdown(void) {
    eng::host::shutdown(true);
}

void td_exit(int status) {
#if TD_CHECKS_AT_EXIT
    eng::AudioEngine::instance().waitForOpening();
    std::exit(status);
#else
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}

} // extern "C"
