// Scene files: the input is parsed and, when it reads, built into a node tree with the standard kinds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/node.h"
#include "engine/node_loader_library.h"
#include "engine/scene_reader.h"
#include "fuzz_support.h"
#include "scenefile/scene_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (eng::scenefile::parseDocument(text, "scene.json")) {
        fuzz::writeResource("scene.json", text);
        static eng::NodeLoaderLibrary library;
        eng::SceneReader reader(library);
        (void)reader.readNodeGraphFromFile("scene.json");
        eng::SceneReader::purgeCache();
    }
    fuzz::endOfRun();
    return 0;
}
