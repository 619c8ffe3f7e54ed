// Building a unit body from its scene file: the first read (parse + build) against later reads, which
// build from the kept parsed form. Reported in microseconds per body.
#include <benchmark/benchmark.h>

#include "engine/autorelease_pool.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/scene_binding.h"
#include "engine/scene_reader.h"

namespace {

const std::string kBody = std::string(TD_BENCH_SCENES_DIR) + "/unit_body.json";

// What a unit class does with its body: keeps the parts it moves.
class Unit : public eng::Ref, public eng::MemberBinder {
public:
    bool onAssignMember(eng::Ref* target, const std::string& memberName, eng::Node* node) override {
        ENG_BIND_MEMBER(this, "body", eng::Node, body);
        ENG_BIND_MEMBER(this, "lifeBar", eng::Node, lifeBar);
        ENG_BIND_MEMBER(this, "life", eng::Node, life);
        return false;
    }
    eng::RefPtr<eng::Node> body, lifeBar, life;
};

void buildBody(eng::SceneReader& reader) {
    eng::RefPtr<Unit> unit = eng::autoreleased(new Unit());
    eng::Node* body = reader.readNodeGraphFromFile(kBody, unit.get());
    if (!body) {
        eng::log("bench_scenes: %s did not build", kBody.c_str());
        std::abort();
    }
    body->cleanup(); // its autoPlay action would otherwise keep it
    benchmark::DoNotOptimize(body);
    eng::AutoreleasePool::instance().drain();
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
    buildBody(reader); // parsed once
    for (auto _ : state)
        buildBody(reader);
}
BENCHMARK(BM_UnitBodyCached)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
