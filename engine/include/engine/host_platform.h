// The host side of the platform: what the native entries drive. It owns the drawing surface (a desktop
// window, or an off-screen software target when headless), turns host frames into director frames and
// host touches (pixels) into design-point touches for the dispatcher.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render_device.h"

namespace eng::host {

struct Config {
    bool headless = true;          // no window: software rendering into an off-screen target, fixed step
    bool windowConfigured = false; // set by the desktop host; the Java host never configures
    float fixedStep = 1.0f / 60;   // seconds per frame when headless
    std::string resourceRoot;      // empty: the default (see FileUtils)
    std::string dataDir;           // empty: the default writable folder
    std::string language;          // "--lang" code; empty: from the locale
    std::string windowTitle;       // the window's caption, named by the host
    uint64_t seed = 0;
    RendererKind renderer = RendererKind::Default;
    // Headless only: false draws just the frames whose picture is taken (screenshots); the simulation
    // runs every frame either way.
    bool drawEveryFrame = true;
};

// Before the first surface; without it (the Java host) the defaults hold: headless, fixed step.
void configure(const Config& config);
const Config& config();

// Creates the surface of that size in pixels (window or off-screen) and the rendering view, unless a
// view already exists. Returns true when it created a new view.
bool createSurface(int widthPixels, int heightPixels);
bool hasSurface();
// The surface was recreated by the host: textures are uploaded again.
void reloadGraphics();

// One frame: headless advances by the fixed step, a window by the measured time (capped).
void drawFrame();
// Touches in surface pixels, origin top-left.
void touchDown(int id, float x, float y);
void touchMove(int id, float x, float y);
void touchUp(int id, float x, float y);
void touchCancel(int id, float x, float y);
void backKey();
void enterBackground();
void enterForeground();
bool isInBackground();
// True once the director was told to end.
bool hasEnded();

// Writes the current frame as PNG; false (and a log line) when there is no surface or the write fails.
bool saveScreenshot(const std::string& path);

// Desktop window events, as plain values (the desktop host never sees SDL).
struct Event {
    enum class Type { None, Quit, TouchDown, TouchMove, TouchUp, Back, Background, Foreground };
    Type type = Type::None;
    float x = 0, y = 0; // pixels, top-left origin
};
// Next pending window event; false when none is left.
bool pollEvent(Event& event);
// Shows the drawn frame in the window (no-op headless).
void present();

// Drops the surface and the application object (end of the process, tests). When the process ends right
// after, the sound device is left open for the exit to close (no wait on it).
void shutdown(bool processEnds = false);

} // namespace eng::host
