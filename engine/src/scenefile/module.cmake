# scenefile: the scene-file reader, the loader library, binding callbacks and the animation manager.
td_engine_module(scenefile
  USES base math core gfx assets nodes
  LIBS PkgConfig::JSONCPP
  HEADERS scene_reader.h scene_binding.h node_loader.h node_loader_library.h animation_manager.h
  SOURCES
    scenefile/scene_easing.cpp
    scenefile/scene_document.cpp
    scenefile/scene_sequences.cpp
    scenefile/node_properties.cpp
    scenefile/node_loader_library.cpp
    scenefile/input_kinds.cpp
    scenefile/render_kinds.cpp
    scenefile/scene_reader.cpp
    scenefile/animation_manager.cpp
    scenefile/animation_driver.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/scenefile/scene_reader_test.cpp
  tests/engine/scenefile/animation_manager_test.cpp
  tests/engine/scenefile/scene_kinds_test.cpp
  tests/engine/scenefile/scene_easing_test.cpp
)
