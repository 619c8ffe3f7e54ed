// tower-defense: the desktop host. Opens a window (or runs headless), feeds the game library's renderer
// entries with frames, mouse/touch input and the back key, and plays scripts for tests and bug reports.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <thread>

#include "command_line.h"
#include "desktop_entries.h"
#include "engine/log.h"
#include "recorder.h"
#include "renderer_entries.h"
#include "script.h"

namespace {

// SDL turns SIGINT and SIGTERM into a quit event; a closed terminal (SIGHUP) ends the run the same way.
volatile std::sig_atomic_t g_hangUp = 0;

// A signal handler may do very little, so this only sets the flag; the main loop reads it once per
// turn and leaves by its normal end, where the recording is finished.
extern "C" void onHangUp(int) {
    g_hangUp = 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: tower-defense [--headless] [--size WxH] [--frames N] [--script FILE]\n"
                 "                     [--screenshot FILE] [--seed N] [--data-dir DIR] [--res-dir DIR]\n"
                 "                     [--lang CODE] [--dump-state FILE] [--stage N] [--promo-url URL]\n"
                 "                     [--record FILE] [--demo] [--renderer pixman|sdl-software]\n"
                 "                     [--draw-all]\n");
}

// One low-level input at a frame, expanded from the script.
struct Input {
    // The earliest frame it may go in; a window that has run past this frame sends it at its next
    // turn.
    long frame;
    // Down, Move and Up come from taps and drags and are turned into pixels for the touch entries.
    // DownAt, MoveAt, UpAt and HoverAt come from the script's down, move, up and hover steps and
    // pass x and y on unchanged.
    enum class Kind {
        Down,
        Move,
        Up,
        Back,
        Background,
        Foreground,
        Build,
        DownAt,
        MoveAt,
        UpAt,
        Speed,
        HoverAt,
        HoverEnd
    } kind;
    float x = 0, y = 0;
    int kindOfTower = 0, col = 0, row = 0;
    int speed = 1;
};

// Shared by main, which opens, attaches and finishes it, and sendInput, which adds the build
// lines. Without --record it stays closed, and finish then just returns true.
InputRecorder g_recorder;

void toPixels(float x, float y, float& px, float& py) {
    td_design_to_screen(x, y, &px, &py);
}

// The pixel position is worked out for every input, but only Down, Move and Up use it. Their touch
// id is always 0, so a script plays with one finger.
void sendInput(const Input& in) {
    float px = 0, py = 0;
    toPixels(in.x, in.y, px, py);
    switch (in.kind) {
    case Input::Kind::Down:
        Java_com_kemo_cppbridge_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 0, px, py);
        break;
    case Input::Kind::Move:
        Java_com_kemo_cppbridge_GameRenderer_nativeTouchesMove(nullptr, nullptr, 0, px, py);
        break;
    case Input::Kind::Up:
        Java_com_kemo_cppbridge_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 0, px, py);
        break;
    case Input::Kind::Back:
        Java_com_kemo_cppbridge_GameRenderer_nativeOnBackPressed(nullptr, nullptr);
        break;
    case Input::Kind::Background:
        Java_com_kemo_cppbridge_GameRenderer_nativeOnPause(nullptr, nullptr);
        break;
    case Input::Kind::Foreground:
        Java_com_kemo_cppbridge_GameRenderer_nativeOnResume(nullptr, nullptr);
        break;
    case Input::Kind::Build:
        // Not an input of the platform: the recording takes it from here.
        if (g_recorder.isOpen())
            g_recorder.writeLine(td_frames_run(), "build " + std::to_string(in.kindOfTower) + " " +
                                                      std::to_string(in.col) + " " + std::to_string(in.row));
        td_script_build(in.kindOfTower, in.col, in.row);
        break;
    case Input::Kind::DownAt:
        // The first argument is the phase of the touch: 0 down, 1 move, 2 up.
        td_touch_design(0, in.x, in.y);
        break;
    case Input::Kind::MoveAt:
        td_touch_design(1, in.x, in.y);
        break;
    case Input::Kind::UpAt:
        td_touch_design(2, in.x, in.y);
        break;
    case Input::Kind::Speed:
        td_request_speed(in.speed);
        break;
    case Input::Kind::HoverAt:
        td_hover_design(1, in.x, in.y);
        break;
    case Input::Kind::HoverEnd:
        td_hover_design(0, 0, 0);
        break;
    }
}

// Appends the inputs of one step. Screenshot, dump and quit steps add nothing here, because main
// keeps them as probes that run after a frame is drawn. A drag reaches into later frames, so the
// queue is not in frame order until main sorts it.
void expand(const ScriptStep& s, std::deque<Input>& out) {
    using K = Input::Kind;
    switch (s.kind) {
    case ScriptStep::Kind::Tap:
        out.push_back({s.frame, K::Down, s.x1, s.y1});
        out.push_back({s.frame, K::Up, s.x1, s.y1});
        break;
    case ScriptStep::Kind::Drag:
        out.push_back({s.frame, K::Down, s.x1, s.y1});
        for (int i = 1; i <= s.steps; ++i) {
            // A drag at frame 10 from x 100 to x 200 in 4 steps gives moves at frames 11 to 14
            // with x 125, 150, 175 and 200. The division relies on steps being above 0, which
            // readArgs checks.
            float t = static_cast<float>(i) / static_cast<float>(s.steps);
            out.push_back({s.frame + i, K::Move, s.x1 + (s.x2 - s.x1) * t, s.y1 + (s.y2 - s.y1) * t});
        }
        // The release shares the frame of the last move and must stay behind it, which the stable
        // sort in main keeps.
        out.push_back({s.frame + s.steps, K::Up, s.x2, s.y2});
        break;
    case ScriptStep::Kind::Back:
        out.push_back({s.frame, K::Back});
        break;
    case ScriptStep::Kind::Background:
        out.push_back({s.frame, K::Background});
        break;
    case ScriptStep::Kind::Foreground:
        out.push_back({s.frame, K::Foreground});
        break;
    case ScriptStep::Kind::Build: {
        Input build{s.frame, K::Build};
        build.kindOfTower = s.towerKind;
        build.col = s.col;
        build.row = s.row;
        out.push_back(build);
        break;
    }
    case ScriptStep::Kind::Down:
        out.push_back({s.frame, K::DownAt, s.x1, s.y1});
        break;
    case ScriptStep::Kind::Move:
        out.push_back({s.frame, K::MoveAt, s.x1, s.y1});
        break;
    case ScriptStep::Kind::Up:
        out.push_back({s.frame, K::UpAt, s.x1, s.y1});
        break;
    case ScriptStep::Kind::Speed: {
        Input speed{s.frame, K::Speed};
        speed.speed = s.speed;
        out.push_back(speed);
        break;
    }
    case ScriptStep::Kind::Hover:
        out.push_back({s.frame, K::HoverAt, s.x1, s.y1});
        break;
    case ScriptStep::Kind::HoverEnd:
        out.push_back({s.frame, K::HoverEnd});
        break;
    default:
        break;
    }
}

// Empties the event queue in one call and hands each event to the game. `quit` is only ever set,
// so the caller's earlier true survives.
void handleWindowEvents(bool& quit) {
    td_event e;
    while (td_poll_event(&e)) {
        switch (e.type) {
        case TD_EVENT_QUIT:
            quit = true;
            break;
        case TD_EVENT_TOUCH_DOWN:
            Java_com_kemo_cppbridge_GameRenderer_nativeTouchesBegin(nullptr, nullptr, 0, e.x, e.y);
            break;
        case TD_EVENT_TOUCH_MOVE:
            Java_com_kemo_cppbridge_GameRenderer_nativeTouchesMove(nullptr, nullptr, 0, e.x, e.y);
            break;
        case TD_EVENT_TOUCH_UP:
            Java_com_kemo_cppbridge_GameRenderer_nativeTouchesEnd(nullptr, nullptr, 0, e.x, e.y);
            break;
        case TD_EVENT_BACK:
            Java_com_kemo_cppbridge_GameRenderer_nativeOnBackPressed(nullptr, nullptr);
            break;
        case TD_EVENT_BACKGROUND:
            Java_com_kemo_cppbridge_GameRenderer_nativeOnPause(nullptr, nullptr);
            break;
        case TD_EVENT_FOREGROUND:
            Java_com_kemo_cppbridge_GameRenderer_nativeOnResume(nullptr, nullptr);
            break;
        case TD_EVENT_SPEED:
            td_request_speed(e.speed);
            break;
        case TD_EVENT_HOVER:
            td_pointer_hover(e.x, e.y);
            break;
        case TD_EVENT_HOVER_END:
            td_pointer_left();
            break;
        default:
            break;
        }
    }
}

// Runs a screenshot or dump step and tells whether its file was written. Any other kind counts as
// a success; quit steps are handled by the caller.
bool probe(const ScriptStep& s) {
    if (s.kind == ScriptStep::Kind::Screenshot)
        return td_screenshot(s.file.c_str()) == 1;
    if (s.kind == ScriptStep::Kind::Dump)
        return td_dump_state(s.file.c_str()) == 1;
    return true;
}

// A recording's header starts the replay as the recorded run was started, where the command line is silent.
void applyRecordHeader(const RecordHeader& header, Options& o) {
    // A plain script has no header, so the options stay as the command line left them.
    if (!header.isRecord)
        return;
    if (header.seed && !o.hasSeed) {
        o.seed = *header.seed;
        o.hasSeed = true;
    }
    // Width and height are taken only as a pair, so a replay never mixes one side from the header
    // with the other from the defaults.
    if (header.width && header.height && !o.hasSize) {
        o.width = *header.width;
        o.height = *header.height;
    }
    if (header.stage && o.stage < 0)
        o.stage = *header.stage;
    if (!header.lang.empty() && o.lang.empty())
        o.lang = header.lang;
    if (!header.promoUrl.empty() && o.promoUrl.empty())
        o.promoUrl = header.promoUrl;
}

} // namespace

// Returns 2 when the command line, the script or the recording file stops the run before it
// starts, 1 when the demo does not start or something the run had to write failed, and 0
// otherwise.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseCommandLine(argc, argv, o, error)) {
        std::fprintf(stderr, "tower-defense: %s\n", eng::printable(error, 4096).c_str());
        usage();
        return 2;
    }
    if (o.help) {
        usage();
        return 0;
    }
    std::vector<ScriptStep> steps;
    // The script is read before anything is configured, since its header may supply the seed,
    // size, stage, language and promotion address. The recording header below is built from the
    // merged options, so recording a replay carries them on.
    if (!o.script.empty()) {
        RecordHeader header;
        auto parsed = readScriptFile(o.script, &header);
        if (!parsed)
            return 2;
        steps = std::move(*parsed);
        applyRecordHeader(header, o);
    }
    if (!o.record.empty()) {
        // A recording must replay: without a seed of its own the run gets one, written in the header.
        if (!o.hasSeed) {
            o.seed = std::random_device{}();
            o.hasSeed = true;
        }
        RecordHeader header;
        header.seed = o.seed;
        header.width = o.width;
        header.height = o.height;
        if (o.stage >= 0)
            header.stage = o.stage;
        header.lang = o.lang;
        header.promoUrl = o.promoUrl;
        if (!g_recorder.open(o.record, header))
            return 2;
    }
    std::deque<Input> inputs;
    std::vector<ScriptStep> probes;
    long lastScriptFrame = -1;
    bool scriptQuits = false;
    for (const ScriptStep& s : steps) {
        expand(s, inputs);
        if (s.kind == ScriptStep::Kind::Screenshot || s.kind == ScriptStep::Kind::Dump ||
            s.kind == ScriptStep::Kind::Quit)
            probes.push_back(s);
        // A drag ends `steps` frames after it starts: one at frame 10 with 4 steps counts as frame
        // 14.
        lastScriptFrame =
            std::max(lastScriptFrame, s.frame + (s.kind == ScriptStep::Kind::Drag ? s.steps : 0));
        scriptQuits = scriptQuits || s.kind == ScriptStep::Kind::Quit;
    }
    // A long drag can overlap later steps: with 20 steps from frame 10 and a tap at 15, the tap's
    // inputs are queued behind the move of frame 30. The loop looks only at the front, so it needs
    // frame order, and the sort must be stable to keep each press before its release. The probes
    // need no sort, because parseScript returns its steps in order.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const Input& a, const Input& b) { return a.frame < b.frame; });

    // The texts are passed as pointers into `o`, which lives until main returns and is not changed
    // from here on. A null pointer stands for an option that was not given.
    td_config config{};
    config.headless = o.headless ? 1 : 0;
    config.res_dir = o.resDir.empty() ? nullptr : o.resDir.c_str();
    config.data_dir = o.dataDir.empty() ? nullptr : o.dataDir.c_str();
    config.lang = o.lang.empty() ? nullptr : o.lang.c_str();
    config.seed = o.seed;
    config.has_seed = o.hasSeed ? 1 : 0;
    config.has_stage = o.stage >= 0 ? 1 : 0;
    config.stage = o.stage;
    config.renderer = o.renderer.empty() ? nullptr : o.renderer.c_str();
    config.draw_all = o.drawAll ? 1 : 0;
    config.window_title = "Tower Defense";
    config.promo_url = o.promoUrl.empty() ? nullptr : o.promoUrl.c_str();
    td_configure(&config);
    bool headless = o.headless;
    struct sigaction hangUp {};
    hangUp.sa_handler = onHangUp;
    sigemptyset(&hangUp.sa_mask);
    sigaction(SIGHUP, &hangUp, nullptr);

    if (o.demo) {
        if (!td_run_demo(o.width, o.height))
            return 1;
    } else {
        Java_com_kemo_cppbridge_GameRenderer_nativeInit(nullptr, nullptr, o.width, o.height);
    }
    headless = td_is_headless() == 1; // a window that could not open falls back to headless
    // Attached after the game has started and before the first turn of the loop, so inputs are
    // recorded from the first frame on.
    if (g_recorder.isOpen())
        g_recorder.attach();
    long frameLimit = o.frames;
    // Without --frames a window has no limit. A headless run whose last step is at frame 300 gets
    // 302 frames, 0 to 301, so one more frame follows that step; short scripts still get 120. A
    // script with a quit step sets its own end, so no limit is put on it.
    if (frameLimit < 0 && headless)
        frameLimit = scriptQuits ? -1 : std::max(120L, lastScriptFrame + 2);

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    // About 60 frames a second.
    const auto period = std::chrono::microseconds(16667);
    bool quit = false;
    bool ok = true;
    size_t nextProbe = 0;
    // Frames count the game's frames: headless one per drawn frame; a window runs them by the real time
    // (several, or none, per drawn frame), and its script steps go in at the first drawn frame after theirs.
    for (long drawn = 0; !quit; ++drawn) {
        const long frame = headless ? drawn : static_cast<long>(td_frames_run());
        // Frames count from 0, so a limit of 120 ends a headless run after frame 119.
        if (frameLimit >= 0 && frame >= frameLimit)
            break;
        // Headless runs read events too: SIGINT and SIGTERM arrive as a quit event, SIGHUP as the flag.
        handleWindowEvents(quit);
        quit = quit || g_hangUp != 0;
        // Overdue inputs are sent too, because a window's frame count can jump by several per
        // turn. They go in after this turn's window events and before the frame is run.
        while (!inputs.empty() && inputs.front().frame <= frame) {
            sendInput(inputs.front());
            inputs.pop_front();
        }
        // Tested before drawing, as an input just sent may have ended the game, and again after
        // it, as the frame itself may.
        if (td_has_ended())
            break;
        Java_com_kemo_cppbridge_GameRenderer_nativeRender(nullptr, nullptr);
        // The number of the last frame that has run: after 5 frames it is 4, so a screenshot at
        // frame 4 shows that frame finished. Before any frame has run it is -1 and no probe is
        // due.
        const long done = headless ? drawn : static_cast<long>(td_frames_run()) - 1;
        while (nextProbe < probes.size() && probes[nextProbe].frame <= done) {
            const ScriptStep& s = probes[nextProbe++];
            // A quit does not break out of this loop, so other probes that are due by now still
            // run.
            if (s.kind == ScriptStep::Kind::Quit)
                quit = true;
            else if (!probe(s))
                ok = false;
        }
        if (td_has_ended())
            break;
        // Headless runs do not wait and go as fast as they can be computed.
        if (!headless) {
            nextFrame += period;
            std::this_thread::sleep_until(nextFrame);
            // A turn that ends more than four periods late, about 67 ms, starts the schedule
            // afresh. Otherwise the loop would run without sleeping until it had caught up with
            // all the missed time.
            if (Clock::now() > nextFrame + period * 4)
                nextFrame = Clock::now();
        }
    }
    if (!g_recorder.finish(td_frames_run()))
        ok = false;
    // The last picture and dump are taken before td_shutdown, while the game is still up. A
    // failure only marks the run as failed, so the remaining steps are still carried out.
    if (!o.screenshot.empty()) {
        if (td_screenshot(o.screenshot.c_str()) == 1) {
            std::printf("screenshot written to %s\n", o.screenshot.c_str());
        } else {
            ok = false;
        }
    }
    if (!o.dumpState.empty() && td_dump_state(o.dumpState.c_str()) != 1)
        ok = false;
    td_shutdown();
    td_exit(ok ? 0 : 1);
    return ok ? 0 : 1;
}
