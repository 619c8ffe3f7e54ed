// The host side of the platform: what the native entries drive. It owns the drawing surface (a desktop
// window, or an off-screen software target when headless), turns host frames into director frames and
// host touches (pixels) into design-point touches for the dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/render_device.h"

namespace eng::host {

struct Config {
    bool headless = true;          // no window: software rendering into an off-screen target, fixed step
    bool windowConfigured = false; // set by the desktop host; the Java host never configures
    float fixedStep = 1.0f / 60;   // seconds of one step of the game, window or headless
    // Headless only: after each frame, wait for the network jobs the game started (NetworkJobs), so a
    // scripted run against a server is repeatable. The desktop host asks for it; a phone never waits.
    bool waitForNetwork = false;
    std::string resourceRoot; // empty: the default (see FileUtils)
    std::string dataDir;      // empty: the default writable folder
    std::string language;     // "--lang" code; empty: from the locale
    std::string windowTitle;  // the window's caption, named by the host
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

// One drawn frame. The game advances in fixed steps (Config::fixedStep) in every mode: headless runs one
// frame of the game per drawn frame; a window runs as many as the real time since the last one holds,
// at most Director::kMaxStepsPerFrame steps in all (the rest is dropped, with one log line). A frame of
// the game is one step, or several when the game fast-forwards (Director::setStepsPerFrameSource).
void drawFrame();
// The largest number of steps one drawn frame of a window runs.
constexpr int kMaxStepsPerDrawnFrame = 8;
// Frames of the game run so far: the frame number of scripts and of recorded input.
uint64_t framesRun();

// Touches in surface pixels, origin top-left. In a window, touches, the back key and speed requests wait
// for the start of the next frame of the game (so each one is followed by a frame, and a recording of it
// replays exactly); headless and on a phone they are dispatched at once.
void touchDown(int id, float x, float y);
void touchMove(int id, float x, float y);
void touchUp(int id, float x, float y);
void touchCancel(int id, float x, float y);
// A touch of the single finger at a design point, without the pixel mapping (a replayed recording).
enum class TouchPhase { Down, Move, Up };
void touchAtDesignPoint(TouchPhase phase, Vec2 point);
void backKey();
// A desktop mouse moving with no button down (pixels), and the pointer leaving the window: where it
// hovers, for the game to tell what lies under it (TouchDispatcher::getHoverPoint). In a window they wait
// for the next frame of the game as touches do, and only the last of a frame is kept (one a frame is all
// a frame can show). A phone never sends them.
void pointerHover(float x, float y);
void pointerLeft();
// The same at a design point, without the pixel mapping (a replayed recording); `inside` false: it left.
void hoverAtDesignPoint(bool inside, Vec2 point);
// The player asks for a speed of the game (1, 2, 3: the desktop's number keys, a script); the handler
// the game set decides. Without a handler it is ignored.
void requestSpeed(int speed);
void setSpeedHandler(std::function<void(int)> handler);
void enterBackground();
void enterForeground();
bool isInBackground();

// Every input as the game receives it, for recording: its kind, the frame of the game it comes before,
// the design point of a touch, the speed asked for.
struct InputRecord {
    enum class Kind { Down, Move, Up, Back, Background, Foreground, Speed, Hover, HoverEnd };
    Kind kind = Kind::Down;
    uint64_t frame = 0;
    Vec2 point;
    int speed = 0;
};
// One observer (null for none); called on the main thread as each input is dispatched.
void setInputObserver(std::function<void(const InputRecord&)> observer);
// True once the director was told to end.
bool hasEnded();

// Writes the current frame as PNG; false (and a log line) when there is no surface or the write fails.
bool saveScreenshot(const std::string& path);

// Desktop window events, as plain values (the desktop host never sees SDL).
struct Event {
    enum class Type {
        None,
        Quit,
        TouchDown,
        TouchMove,
        TouchUp,
        Back,
        Background,
        Foreground,
        Speed,
        Hover,   // the mouse moved with no button down (x, y)
        HoverEnd // the pointer left the window
    };
    Type type = Type::None;
    float x = 0, y = 0; // pixels, top-left origin
    int speed = 0;      // Speed: the number key pressed (1..3)
};
// Next pending window event; false when none is left.
bool pollEvent(Event& event);
// Shows the drawn frame in the window (no-op headless).
void present();

// Drops the surface and the application object (end of the process, tests). When the process ends right
// after, the sound device is left open for the exit to close (no wait on it).
void shutdown(bool processEnds = false);

} // namespace eng::host
