// Building a unit body from its scene file: the first read (parse + build) against later reads, which
// build from the kept parsed form. Reported in microseconds per body.
#include <benchmark/benchmark.h>

#include "engine/autorelease_pool.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/scene_reader.h"

namespace {

const std::string kBody = std::string(TD_BENCH_SCENES_DIR) + "/unit_body.json";

void buildBody(eng::SceneReader& reader) {
    eng::Node* body = reader.readNodeGraphFromFile(kBody);
    if (!body) {
        eng::log("bench_scenes: %s did not build", kBody.c_str());
        std::abort();
    }
    body->cleanup();  // its autoPlay action would otherwise keep it
    benchmark::DoNotOptimize(body);
    eng::AutoreleasePool::current().drain();
}

void BM_UnitBodyFirstRead(benchmark::State& state) {
    eng::NodeLoaderLibrary library;
    eng::SceneReader reader(library);
    for (auto _ : state) {
        eng::SceneReader::purgeCache();
        buildBody(reader);
    }
}
BENCHMARK(BM_UnitBodyFirstRead)->Unit(benchmark::kMicrosecond);

void BM_UnitBodyCached(benchmark::State& state) {
    eng::NodeLoaderLibrary library;
    eng::SceneReader reader(library);
    buildBody(reader);  // parsed once
    for (auto _ : state) buildBody(reader);
}
BENCHMARK(BM_UnitBodyCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
