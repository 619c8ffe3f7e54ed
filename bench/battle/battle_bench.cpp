// The battle's tick as a scaling series: units (half towers, half enemies that stand in reach with life
// to spare, so towers fire all the time and bullets fly) at 10 to 5,000 units, per tick (p50, p99, mean,
// mean per unit, and per unit and live hit effect) and in heap allocations per tick (of the tick's own
// thread) once the battle has settled. The field is the same at every size, so the denser it is the more
// enemies an area effect reaches: hits grow faster than units. The towers start together, so their cycles
// stay in step: every 30 ticks the sunlight towers' effects all end in one tick, and that tick's hits (about
// 12,000 at 1,000 units, each with its hit effect) are the slow ticks (p99). One whole 20-wave battle (stage
// 23, a fixed tower plan) simulated without drawing (ticks per second) and drawn every frame on the pixman
// device (frame p50 / p99 / max), each with the process's peak resident size (run them one per process:
// --benchmark_filter=WholeBattle/0, then /1); and the frame time of a busy battle scene drawn at 960x640
// by the pixman device and by SDL's software device (p50, p99; its step and its drawing apart in
// processor time, step_cpu_* and draw_cpu_*) beside raw SDL drawing as many sprites.
// Ticks and frames are also timed in the thread's own processor time (cpu_*), which a loaded machine
// does not stretch. The model's tick alone (BM_ModelTick) at 10, 100 and 1,000 units: time and heap
// allocations per tick of the world stepped with no 2D layer.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "battle/GameLayer.h"
#include "battle/model/BattleRandom.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleUnits.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/action_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "state/GameValue.h"

extern "C" void Java_com_kemo_cppbridge_GameRenderer_nativeInit(void*, void*, int, int);
extern "C" void Java_com_kemo_cppbridge_GameRenderer_nativeRender(void*, void*);

namespace {
// Per thread: the tick runs on the benchmark's thread, and the process's other threads (the sound device
// opening in the background at the first frame, with its log lines) are no part of it.
thread_local long t_allocations = 0;
} // namespace

// Every heap allocation of the thread is counted (the game library's included). The replacements pair
// malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void startGameOnce() {
    static bool started = false;
    if (started)
        return;
    started = true;
    eng::setLogEcho(false);
    eng::FileUtils::instance().setResourceRoot(TD_RES_DIR);
    char dir[] = "/tmp/td-bench-XXXXXX";
    if (mkdtemp(dir))
        eng::FileUtils::instance().setWritablePath(std::string(dir) + "/");
    Java_com_kemo_cppbridge_GameRenderer_nativeInit(nullptr, nullptr, 960, 640);
}

GameLayer* startBattle(int stage, int money) {
    startGameOnce();
    GameValue* value = GameValue::shareGameValue();
    value->curStage = stage;
    value->curMode = stage / 8;
    value->money = money;
    value->soundOn = false;
    setBattleSeed(1);
    eng::Director& director = eng::Director::instance();
    director.replaceScene(SceneTable::build(SceneId::Battle));
    Java_com_kemo_cppbridge_GameRenderer_nativeRender(nullptr, nullptr);
    return GameLayer::current();
}

long g_tickAllocations = 0;   // of the battle's own tick (its shots, effects and their actions)
long g_engineAllocations = 0; // of the engine's pass after it: the actions stepped, the pool drained

void tick(GameLayer* battle) {
    long before = t_allocations;
    battle->updateFrame(0.05f);
    long between = t_allocations;
    g_tickAllocations += between - before;
    eng::Director::instance().getActionManager().update(0.05f);
    eng::AutoreleasePool::instance().drain();
    g_engineAllocations += t_allocations - between;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

using Clock = std::chrono::steady_clock;
double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The calling thread's own processor time in microseconds: what the work took without the time the
// machine gave other programs meanwhile (a loaded machine stretches the wall clock's slow ticks).
double threadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A unit of `kind` at `at` as the model sets one up at its level 1, in the battle's world and shown; an
// enemy standing still and living on.
void addUnit(GameLayer* battle, int kind, bool tower, eng::Vec2 at) {
    BattleUnit u = battlemodel::newUnit(battle->state().start_mId++, kind, tower, {at.x, at.y});
    battlemodel::levelUp(u, 1, battle->setup().body(kind, 1));
    if (!tower) {
        u.hp = u.maxHp = 1 << 30;
        u.speed = 0;
    }
    battle->world().units.push_back(u);
    battle->showUnit(u);
}

// Units on a grid over the screen's part of the map: towers and standing enemies mixed.
void fill(GameLayer* battle, int units) {
    GameLayer::current()->state().create_mon_frame_cur = -1000000000; // no waves: the units are fixed
    for (int i = 0; i < units; ++i) {
        float x = 60.0f + static_cast<float>((i * 37) % 840);
        float y = 80.0f + static_cast<float>((i * 53) % 480);
        bool tower = i % 2 == 0;
        addUnit(battle, tower ? (i / 2) % 7 : 7 + (i / 2) % 4, tower, eng::Vec2(x, y));
    }
}

// Each tick is timed on its own, so the series shows the slow ticks (p99) beside the usual ones.
void BM_BattleTick(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    GameLayer* battle = startBattle(3, 0);
    fill(battle, units);
    for (int i = 0; i < 200; ++i) // settle: every tower has fired, effects come and go
        tick(battle);
    std::vector<double> times, cpu, effects;
    times.reserve(static_cast<size_t>(state.max_iterations));
    cpu.reserve(static_cast<size_t>(state.max_iterations));
    effects.reserve(static_cast<size_t>(state.max_iterations));
    long allocations = t_allocations;
    const size_t shownBefore = battle->hitEffects()->shownCount();
    g_tickAllocations = 0;
    g_engineAllocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const double c0 = threadMicroseconds();
        tick(battle);
        cpu.push_back(threadMicroseconds() - c0);
        times.push_back(microseconds(Clock::now() - t0));
        effects.push_back(static_cast<double>(battle->hitEffects()->liveCount()));
    }
    const double ticks = static_cast<double>(std::max<size_t>(1, times.size()));
    state.counters["allocs_per_tick"] = static_cast<double>(t_allocations - allocations) / ticks;
    state.counters["game_allocs"] = static_cast<double>(g_tickAllocations) / ticks;
    state.counters["engine_allocs"] = static_cast<double>(g_engineAllocations) / ticks;
    state.counters["p50_us"] = percentile(times, 0.5);
    state.counters["p99_us"] = percentile(times, 0.99);
    state.counters["mean_us"] = mean(times);
    state.counters["ns_per_unit"] = mean(times) * 1000.0 / units;
    state.counters["cpu_p99_us"] = percentile(cpu, 0.99);
    state.counters["cpu_mean_us"] = mean(cpu);
    state.counters["bullets"] = static_cast<double>(battle->world().shots.size());
    // The hit effects playing on the map: one per enemy hit, so they show how many hits a tick
    // deals. The field is the same at every size, so an area effect reaches more enemies the more units
    // there are: hits per unit grow with the units.
    state.counters["effects_mean"] = mean(effects);
    state.counters["effects_max"] = percentile(effects, 1.0);
    // The tick's work is its units and its hits: the mean per unit and live hit effect is the figure that
    // stays flat when the tick grows linearly in both.
    state.counters["ns_per_unit_and_effect"] = mean(times) * 1000.0 / (units + mean(effects));
    // Each hit (and kill) starts one effect: the hits a tick deals, and the mean per unit and hit, the
    // figure that stays flat when the tick is linear in the units and in the hits they deal.
    const double hits = static_cast<double>(battle->hitEffects()->shownCount() - shownBefore) / ticks;
    state.counters["hits_per_tick"] = hits;
    state.counters["ns_per_unit_and_hit"] = mean(times) * 1000.0 / (units + hits);
}
// Fixed tick counts: a minute of battle for the smaller fields, fewer ticks for the big ones.
BENCHMARK(BM_BattleTick)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1200);
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond)->Arg(2000)->Iterations(300);
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond)->Arg(5000)->Iterations(100);

// The model alone at the same fields: the world's units on the same grid, stepped a tick and three
// frames at a time with no 2D layer; the bodies and effects as numbers (towers stand 1 s and attack
// 0.5 s, enemies 60 x 80, effects 0.6 s over 160 points).
void BM_ModelTick(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    BattleSetup setup;
    for (int kind = 0; kind < kUnitKinds; ++kind) {
        for (BodyFacts& f : setup.bodies[kind]) {
            f.size = {60, 80};
            f.standLength = kind < kTowerKinds ? 1.0f : 0.8f;
            f.attackLength = kind < kTowerKinds ? 0.5f : -1;
        }
        setup.anchors[kind] = kind < kTowerKinds ? BattlePoint{0.5f, 0.5f} : BattlePoint{0.5f, 0};
    }
    for (int kind = 6; kind < kBulletKinds; ++kind)
        setup.effects[kind] = {true, 0.6f, 160, 160};
    setup.pictureWidth = 2000;
    setup.liveArea = {{0, 0}, 960, 640};
    BattleWorld world = battlemodel::newWorld(3, 0, 20, 1);
    world.state.create_mon_frame_cur = -1000000000; // no waves: the units are fixed
    for (int i = 0; i < units; ++i) {
        const bool tower = i % 2 == 0;
        const int kind = tower ? (i / 2) % 7 : 7 + (i / 2) % 4;
        BattleUnit u = battlemodel::newUnit(
            world.state.start_mId++, kind, tower,
            {60.0f + static_cast<float>((i * 37) % 840), 80.0f + static_cast<float>((i * 53) % 480)});
        battlemodel::levelUp(u, 1, setup.body(kind, 1));
        if (!tower) {
            u.hp = u.maxHp = 1 << 30;
            u.speed = 0;
        }
        world.units.push_back(u);
    }
    BattleEvents events;
    auto tickModel = [&] {
        events.clear();
        battlemodel::step(world, setup, events);
        for (int f = 0; f < 3; ++f)
            battlemodel::advanceFrame(world, 1.0f / 60);
    };
    for (int i = 0; i < 200; ++i) // settle: every tower has fired, effects come and go
        tickModel();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    const long allocations = t_allocations;
    for (auto _ : state) {
        auto t0 = Clock::now();
        tickModel();
        times.push_back(microseconds(Clock::now() - t0));
    }
    const double ticks = static_cast<double>(std::max<size_t>(1, times.size()));
    state.counters["allocs_per_tick"] = static_cast<double>(t_allocations - allocations) / ticks;
    state.counters["p50_us"] = percentile(times, 0.5);
    state.counters["p99_us"] = percentile(times, 0.99);
    state.counters["mean_us"] = mean(times);
    state.counters["shots"] = static_cast<double>(world.shots.size());
}
BENCHMARK(BM_ModelTick)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1200);

// One frame as the headless host runs it (one fixed step of the game, then the drawing and its showing),
// its two halves timed apart in the thread's processor time; the whole frame's in milliseconds.
double runFrame(std::vector<double>& stepMs, std::vector<double>& drawMs) {
    eng::Director& director = eng::Director::instance();
    const double c0 = threadMicroseconds();
    director.stepFrame(1.0f / 60);
    const double c1 = threadMicroseconds();
    director.drawFrame();
    eng::RenderView::instance()->getRenderDevice()->present();
    const double c2 = threadMicroseconds();
    stepMs.push_back((c1 - c0) / 1000.0);
    drawMs.push_back((c2 - c1) / 1000.0);
    return (c2 - c0) / 1000.0;
}

// Argument 0: ticks only, nothing drawn. 1: the whole game frame (scheduler, actions, drawing on the
// pixman device) every frame, timed per frame.
void BM_WholeBattle(benchmark::State& state) {
    const bool drawn = state.range(0) == 1;
    long ticks = 0;
    std::vector<double> frames, framesCpu, stepMs, drawMs;
    for (auto _ : state) {
        GameLayer* battle = startBattle(23, 4000);
        if (drawn) {
            eng::RenderView::instance()->setRenderDevice(
                eng::RenderDevice::createHeadless(960, 640, eng::RendererKind::Pixman));
            eng::TextureCache::instance().reloadAllTextures();
            eng::Director::instance().setDrawEveryFrame(true);
        }
        const int plan[][3] = {{2, 2, 7}, {0, 4, 4},  {5, 6, 6},  {1, 8, 6},  {3, 10, 6}, {4, 6, 4},
                               {6, 8, 4}, {2, 12, 6}, {0, 10, 4}, {5, 12, 4}, {3, 4, 2},  {2, 2, 4}};
        for (const auto& t : plan)
            battle->buildAt(t[0], t[1], t[2]);
        const long start = battle->ticks();
        while (!GameLayer::current()->state().isInGameEnd && battle->ticks() < 40000) {
            if (drawn) {
                auto t0 = Clock::now();
                framesCpu.push_back(runFrame(stepMs, drawMs));
                frames.push_back(microseconds(Clock::now() - t0) / 1000.0);
                if (GameLayer::current() != battle)
                    break;
            } else {
                tick(battle);
            }
        }
        ticks += battle->ticks() - start;
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["peak_rss_mb"] = peakResidentMb();
    if (drawn) {
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["frame_p50_ms"] = percentile(frames, 0.5);
        state.counters["frame_p99_ms"] = percentile(frames, 0.99);
        state.counters["frame_max_ms"] = percentile(frames, 1.0);
        state.counters["frame_cpu_p99_ms"] = percentile(framesCpu, 0.99);
        state.counters["step_cpu_p99_ms"] = percentile(stepMs, 0.99);
        state.counters["draw_cpu_p99_ms"] = percentile(drawMs, 0.99);
    }
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(1);

// Stage 0 at its busiest: towers beside the path, a wave of enemies walking it, bullets, the HUD. Drawn
// by the pixman device (argument 0) or SDL's software device (1).
void BM_BattleFrame(benchmark::State& state) {
    GameLayer* battle = startBattle(0, 100000);
    auto kind = state.range(0) == 0 ? eng::RendererKind::Pixman : eng::RendererKind::SdlSoftware;
    eng::RenderView::instance()->setRenderDevice(eng::RenderDevice::createHeadless(960, 640, kind));
    eng::TextureCache::instance().reloadAllTextures();
    const int cells[][2] = {{2, 6}, {5, 6}, {9, 6}, {11, 6}, {4, 4}, {7, 4}, {10, 4}, {5, 8}, {8, 8}, {2, 4}};
    for (int i = 0; i < 10; ++i)
        battle->buildAt(i % 7, cells[i][0], cells[i][1]);
    // A dense wave along the drawn path, walking slowly and living on, so towers fire all the time.
    GameLayer::current()->state().create_mon_frame_cur = -1000000000;
    for (int i = 0; i < 110; ++i) {
        float t = static_cast<float>(i) * 26;
        eng::Vec2 at = t < 1000 ? eng::Vec2(t, 600) : eng::Vec2(1000 - (t - 1000), 440);
        addUnit(battle, 7 + i % 4, false, at);
    }
    for (int i = 0; i < 200; ++i) {
        tick(battle);
        if (i % 3 == 0)
            Java_com_kemo_cppbridge_GameRenderer_nativeRender(nullptr, nullptr);
    }
    size_t quads = eng::Director::instance().getRenderQueue().getQuads().size();
    std::vector<double> ours, raw, oursCpu;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint32_t> pixels(64 * 64, 0xC0FF8040u);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 64 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<double> stepMs, drawMs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        oursCpu.push_back(runFrame(stepMs, drawMs));
        auto t1 = Clock::now();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < quads; ++i) {
            SDL_FRect dst{static_cast<float>((i * 37) % 896), static_cast<float>((i * 53) % 576), 64, 64};
            SDL_RenderCopyF(renderer, texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer);
        auto t2 = Clock::now();
        ours.push_back(ms(t1 - t0));
        raw.push_back(ms(t2 - t1));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["units"] = static_cast<double>(battle->world().units.size());
    state.counters["game_p50_ms"] = percentile(ours, 0.5);
    state.counters["game_p99_ms"] = percentile(ours, 0.99);
    state.counters["game_max_ms"] = percentile(ours, 1.0);
    state.counters["game_cpu_p50_ms"] = percentile(oursCpu, 0.5);
    state.counters["game_cpu_p99_ms"] = percentile(oursCpu, 0.99);
    state.counters["step_cpu_p50_ms"] = percentile(stepMs, 0.5);
    state.counters["step_cpu_p99_ms"] = percentile(stepMs, 0.99);
    state.counters["draw_cpu_p50_ms"] = percentile(drawMs, 0.5);
    state.counters["draw_cpu_p99_ms"] = percentile(drawMs, 0.99);
    state.counters["sdl_p50_ms"] = percentile(raw, 0.5);
    state.counters["sdl_p99_ms"] = percentile(raw, 0.99);
    state.counters["p50_ratio"] = percentile(ours, 0.5) / std::max(1e-9, percentile(raw, 0.5));
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->Iterations(300)->Arg(0)->Arg(1);

} // namespace
