// A group of 7 settings sets in one transaction against the same 7 sets committed one by one, on a folder
// of the project's disk: each commit syncs the write-ahead log, so grouping should save most of the cost.
// Beside them, the battle snapshot of a 1,000-unit battle (and 200 shots): its size, the time to encode
// it, and the time to encode and write it (one transaction), against the group of 7.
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

void BM_WriteBattle1000(benchmark::State& state) {
    eng::SettingsStore& store = eng::SettingsStore::instance();
    if (!store.open(storePath("snapshot"))) {
        state.SkipWithError("cannot open the store");
        return;
    }
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    BattleSnapshotRecord r = busyBattle();
    std::vector<double>& out = samples()["snapshot"];
    out.clear();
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
        out.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["p50_us"] = percentile(out, 0.50);
    state.counters["p99_us"] = percentile(out, 0.99);
    store.close();
}

BENCHMARK(BM_EncodeBattle1000)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBattle1000)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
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
    const auto& snap = samples()["snapshot"];
    if (!encode.empty() && !snap.empty()) {
        const double e50 = percentile(encode, 0.50), w50 = percentile(snap, 0.50),
                     w99 = percentile(snap, 0.99);
        std::printf("\nbattle snapshot, 1,000 units and 200 shots: %zu bytes\n", g_snapshotBytes);
        std::printf("  encode            : p50 %9.1f us\n", e50);
        std::printf("  encode and write  : p50 %9.1f us   p99 %9.1f us\n", w50, w99);
        std::printf("  snapshot write / group of 7 sets: p50 x%.2f   p99 x%.2f\n", w50 / g50, w99 / g99);
    }
    return 0;
}
