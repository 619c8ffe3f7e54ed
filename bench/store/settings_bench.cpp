// A group of 7 settings sets in one transaction against the same 7 sets committed one by one, on a folder
// of the project's disk: each commit syncs the write-ahead log, so grouping should save most of the cost.
// Beside them, the battle snapshot of a 1,000-unit battle (and 200 shots): its size, the time to encode
// it, and the time to encode and write it (one transaction), against the group of 7; the writes sorted
// by what they did to the write-ahead log (moved it into the main file, started it over, only appended);
// and battles as the game writes them, each kind of write on its own.
#include <benchmark/benchmark.h>
#include <sys/vfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/model/BattleSnapshotRecord.h"
#include "battle/model/SnapshotCodec.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "state/SavedBattle.h"

namespace {

constexpr int kSets = 7;
constexpr int kIterations = 300;
constexpr long kTmpfsMagic = 0x01021994;

std::map<std::string, std::vector<double>>& samples() {
    static std::map<std::string, std::vector<double>> s;
    return s;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

std::string storePath(const char* name) {
    const std::filesystem::path dir = TD_BENCH_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return path;
}

template <typename Sets> void measure(benchmark::State& state, const char* name, Sets sets) {
    eng::SettingsStore store;
    if (!store.open(storePath(name))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<double>& out = samples()[name];
    out.clear();
    int generation = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!sets(store, ++generation))
            state.SkipWithError("a set failed");
        out.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_us"] = percentile(out, 0.50);
    state.counters["p99_us"] = percentile(out, 0.99);
}

void BM_GroupOfSeven(benchmark::State& state) {
    measure(state, "group", [](eng::SettingsStore& store, int gen) {
        return store.runTransaction([&] {
            for (int i = 0; i < kSets; ++i)
                store.setIntegerForKey("key" + std::to_string(i), gen);
        });
    });
}

void BM_SevenCommits(benchmark::State& state) {
    measure(state, "separate", [](eng::SettingsStore& store, int gen) {
        bool ok = true;
        for (int i = 0; i < kSets; ++i)
            ok = store.setIntegerForKey("key" + std::to_string(i), gen) && ok;
        return ok;
    });
}

// A busy battle: 1,000 units (towers and enemies on the path) and 200 shots, every field set.
BattleSnapshotRecord busyBattle() {
    BattleSnapshotRecord r;
    r.world.stage = 23;
    r.mapSet = 2;
    r.world.state.need_bo = 20;
    r.world.state.start_mId = 1000;
    r.world.state.tick = 40000;
    for (int i = 0; i < 1000; ++i) {
        BattleUnit u;
        u.mId = i;
        u.isTower = i % 5 == 0;
        u.kind = u.isTower ? i % 7 : 7 + i % 12;
        u.level = 1 + i % 3;
        u.hp = u.maxHp = u.isTower ? 0 : 300 + i;
        u.targetId = i - 1;
        u.pos = {static_cast<float>(i % 1800), static_cast<float>(i % 640)};
        u.cycleTime = 0.01f * static_cast<float>(i % 50);
        r.world.units.push_back(u);
        r.turretTurns.push_back(u.isTower ? static_cast<float>(i % 360) : 0);
    }
    for (int i = 0; i < 200; ++i) {
        BattleShot b;
        b.type = i % 9;
        b.damage = 20;
        b.shooterId = (i * 5) % 1000;
        b.position = {static_cast<float>(i), 300};
        r.world.shots.push_back(b);
        r.shotTurns.push_back(static_cast<float>(i));
    }
    return r;
}

size_t g_snapshotBytes = 0;

void BM_EncodeBattle1000(benchmark::State& state) {
    const BattleSnapshotRecord r = busyBattle();
    std::vector<double>& out = samples()["encode"];
    out.clear();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string bytes = snapshot::encode(r);
        benchmark::DoNotOptimize(bytes);
        g_snapshotBytes = bytes.size();
        out.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["bytes"] = static_cast<double>(g_snapshotBytes);
}

// The write-ahead log's header: its checkpoint sequence grows by one each time a commit starts the log
// over (after everything in it was moved into the main file); its size says how far the log reaches.
struct LogMark {
    uint32_t sequence = 0;
    uintmax_t size = 0;
};

LogMark logMark(const std::string& storeFile) {
    LogMark mark;
    const std::string wal = storeFile + "-wal";
    std::error_code ec;
    mark.size = std::filesystem::file_size(wal, ec);
    if (ec)
        return {};
    if (FILE* f = std::fopen(wal.c_str(), "rb")) {
        unsigned char header[16] = {};
        if (std::fread(header, 1, sizeof header, f) == sizeof header)
            mark.sequence = uint32_t(header[12]) << 24 | uint32_t(header[13]) << 16 |
                            uint32_t(header[14]) << 8 | header[15];
        std::fclose(f);
    }
    return mark;
}

// Each write's time, and what it did to the log: a write that starts the log over follows one that
// moved the log into the main file (a checkpoint, with its two syncs); the first of a run has nothing
// before it to tell, so it counts as plain.
struct WriteSamples {
    std::vector<double> all, plain, moved, restarted;
};

std::map<std::string, WriteSamples>& writeSamples() {
    static std::map<std::string, WriteSamples> s;
    return s;
}

void sortWrites(WriteSamples& w, const std::vector<LogMark>& marks) {
    for (size_t i = 0; i < w.all.size(); ++i) {
        const bool restarts = i > 0 && marks[i + 1].sequence != marks[i].sequence;
        const bool movesNext = i + 1 < w.all.size() && marks[i + 2].sequence != marks[i + 1].sequence;
        (movesNext ? w.moved : restarts ? w.restarted : w.plain).push_back(w.all[i]);
    }
}

void BM_WriteBattle1000(benchmark::State& state) {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    const std::string path = storePath("snapshot");
    if (!store.open(path)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    BattleSnapshotRecord r = busyBattle();
    WriteSamples& w = writeSamples()["snapshot"];
    w = {};
    std::vector<LogMark> marks{logMark(path)};
    SavedBattleHeader header;
    header.build = SavedBattle::build();
    header.stage = r.world.stage;
    header.mapSet = r.mapSet;
    header.waves = r.world.state.need_bo;
    for (auto _ : state) {
        r.world.state.tick += 1; // a new battle moment each time
        const auto start = std::chrono::steady_clock::now();
        if (!SavedBattle::write(header, snapshot::encode(r)))
            state.SkipWithError("the write failed");
        w.all.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        marks.push_back(logMark(path));
    }
    sortWrites(w, marks);
    state.counters["p50_us"] = percentile(w.all, 0.50);
    state.counters["p99_us"] = percentile(w.all, 0.99);
    store.close();
}

// Battles as the game writes them: a snapshot at each of 20 waves' start, the pause panel opened before
// waves 8 and 15, the app sent to the background (its snapshot, then the store's checkpoint) after wave
// 11's start, and the result saved at the end (a synced group that deletes the snapshot). Each kind of
// write has its own times; a wave's start is what lands in a frame of play.
constexpr int kWaves = 20;
constexpr int kBattles = 15;

void BM_BattlesAsPlayed(benchmark::State& state) {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    const std::string path = storePath("battles");
    if (!store.open(path)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    BattleSnapshotRecord r = busyBattle();
    SavedBattleHeader header;
    header.build = SavedBattle::build();
    header.stage = r.world.stage;
    header.mapSet = r.mapSet;
    header.waves = kWaves;
    WriteSamples& waves = writeSamples()["wave"];
    std::vector<double>& pauses = samples()["pause"];
    std::vector<double>& backgrounds = samples()["background"];
    std::vector<double>& results = samples()["result"];
    waves = {};
    pauses.clear();
    backgrounds.clear();
    results.clear();
    std::vector<LogMark> marks;
    auto timed = [&](std::vector<double>& out, const auto& step) {
        const auto start = std::chrono::steady_clock::now();
        if (!step())
            state.SkipWithError("a write failed");
        out.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    };
    int money = 0;
    for (auto _ : state) {
        for (int wave = 1; wave <= kWaves; ++wave) {
            header.wave = wave;
            if (wave == 8 || wave == 15)
                timed(pauses, [&] { return SavedBattle::write(header, snapshot::encode(r)); });
            r.world.state.tick += 1;
            const LogMark before = logMark(path);
            timed(waves.all, [&] { return SavedBattle::write(header, snapshot::encode(r)); });
            const LogMark after = logMark(path);
            (after.sequence != before.sequence ? waves.restarted : waves.plain).push_back(waves.all.back());
            if (wave == 11)
                timed(backgrounds, [&] {
                    const bool ok = SavedBattle::write(header, snapshot::encode(r));
                    store.checkpoint();
                    return ok;
                });
        }
        timed(results, [&] {
            return store.runTransaction([&] {
                store.setIntegerForKey("money", ++money);
                SavedBattle::drop();
            });
        });
    }
    store.close();
}

BENCHMARK(BM_EncodeBattle1000)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBattle1000)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattlesAsPlayed)->Iterations(kBattles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupOfSeven)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SevenCommits)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    struct statfs fs {};
    std::filesystem::create_directories(TD_BENCH_DIR);
    if (statfs(TD_BENCH_DIR, &fs) == 0 && long(fs.f_type) == kTmpfsMagic)
        std::printf("warning: %s is on tmpfs, the figures do not include real syncs\n", TD_BENCH_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& group = samples()["group"];
    const auto& separate = samples()["separate"];
    if (group.empty() || separate.empty())
        return 0;
    const double g50 = percentile(group, 0.50), g99 = percentile(group, 0.99);
    const double s50 = percentile(separate, 0.50), s99 = percentile(separate, 0.99);
    std::printf("\n%d sets, %zu runs each, store in %s\n", kSets, group.size(), TD_BENCH_DIR);
    std::printf("  one transaction : p50 %9.1f us   p99 %9.1f us\n", g50, g99);
    std::printf("  7 commits       : p50 %9.1f us   p99 %9.1f us\n", s50, s99);
    std::printf("  7 commits / one transaction: p50 x%.2f   p99 x%.2f\n", s50 / g50, s99 / g99);
    const auto& encode = samples()["encode"];
    const WriteSamples& snap = writeSamples()["snapshot"];
    if (!encode.empty() && !snap.all.empty()) {
        const double e50 = percentile(encode, 0.50), w50 = percentile(snap.all, 0.50),
                     w99 = percentile(snap.all, 0.99);
        std::printf("\nbattle snapshot, 1,000 units and 200 shots: %zu bytes\n", g_snapshotBytes);
        std::printf("  encode            : p50 %9.1f us\n", e50);
        std::printf("  encode and write  : p50 %9.1f us   p99 %9.1f us   max %9.1f us\n", w50, w99,
                    percentile(snap.all, 1.0));
        auto line = [](const char* what, const std::vector<double>& v) {
            std::printf("    %-34s: %3zu   p50 %9.1f us   p99 %9.1f us\n", what, v.size(),
                        percentile(v, 0.50), percentile(v, 0.99));
        };
        line("writes that moved the log", snap.moved);
        line("writes that started it over", snap.restarted);
        line("the others", snap.plain);
        std::printf("  snapshot write / group of 7 sets: p50 x%.2f   p99 x%.2f\n", w50 / g50, w99 / g99);
    }
    const WriteSamples& waves = writeSamples()["wave"];
    if (!waves.all.empty()) {
        std::printf("\n%d battles of %d waves as the game writes them (the same snapshot)\n", kBattles,
                    kWaves);
        auto line = [](const char* what, const std::vector<double>& v) {
            std::printf("  %-36s: %3zu   p50 %9.1f us   p99 %9.1f us   max %9.1f us\n", what, v.size(),
                        percentile(v, 0.50), percentile(v, 0.99), percentile(v, 1.0));
        };
        line("a wave's start", waves.all);
        line("  of them, starting the log over", waves.restarted);
        line("  the others", waves.plain);
        line("the pause panel's opening", samples()["pause"]);
        line("the background (with its checkpoint)", samples()["background"]);
        line("the result's synced save", samples()["result"]);
    }
    return 0;
}
