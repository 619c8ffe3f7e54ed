list(APPEND _sources
  engine/src/scenefile/scene_easing.cpp
  engine/src/scenefile/scene_document.cpp
  engine/src/scenefile/node_properties.cpp
  engine/src/scenefile/node_loader_library.cpp
  engine/src/scenefile/input_kinds.cpp
  engine/src/scenefile/render_kinds.cpp
  engine/src/scenefile/scene_reader.cpp
  engine/src/scenefile/animation_manager.cpp
  engine/src/scenefile/animation_driver.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/scenefile/scene_reader_test.cpp
  tests/engine/scenefile/animation_manager_test.cpp
  tests/engine/scenefile/scene_kinds_test.cpp
  tests/engine/scenefile/scene_easing_test.cpp
)
