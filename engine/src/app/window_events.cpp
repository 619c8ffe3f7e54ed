// The window's events as the host's input: SDL's mouse, finger, key and window events turned into host
// events (pixels of the surface, origin top-left; the number keys 1..3 as speed requests; the mouse moving
// with no button down as a hover).
#include "engine/host_platform.h"

#include <SDL.h>

#include "engine/render_device.h"
#include "engine/render_view.h"

namespace eng::host {

namespace {
// Mouse positions come in window units; on a high-density screen the surface has more pixels than that.
Vec2 windowToPixels(int x, int y) {
    RenderView* view = RenderView::instance();
    SDL_Window* window = static_cast<SDL_Window*>(view->getRenderDevice()->getNativeWindow());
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
    if (!RenderView::instance() || !RenderView::instance()->getRenderDevice())
        return false;
    SDL_Event e;
    if (config().headless) {
        // No window, so no input; only the quit a signal became.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                event = Event{};
                event.type = Event::Type::Quit;
                return true;
            }
        }
        return false;
    }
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
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            // With the button down the mouse drags a finger; without, it only points (a hover).
            event.type = e.motion.state & SDL_BUTTON_LMASK ? Event::Type::TouchMove : Event::Type::Hover;
            Vec2 p = windowToPixels(e.motion.x, e.motion.y);
            event.x = p.x;
            event.y = p.y;
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            Size frame = RenderView::instance()->getFrameSize();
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
            // The number keys choose the game's speed (the battle's fast-forward).
            if (e.key.keysym.sym >= SDLK_1 && e.key.keysym.sym <= SDLK_3) {
                event.type = Event::Type::Speed;
                event.speed = e.key.keysym.sym - SDLK_0;
                return true;
            }
            if (e.key.keysym.sym >= SDLK_KP_1 && e.key.keysym.sym <= SDLK_KP_3) {
                event.type = Event::Type::Speed;
                event.speed = e.key.keysym.sym - SDLK_KP_1 + 1;
                return true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                event.type = Event::Type::Background;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                event.type = Event::Type::HoverEnd;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                event.type = Event::Type::Foreground;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                RenderView* view = RenderView::instance();
                if (view->getRenderDevice())
                    view->setFrameSize(view->getRenderDevice()->getPixelSize());
            }
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace eng::host
