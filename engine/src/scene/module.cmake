list(APPEND _sources
  engine/src/scene/node.cpp
  engine/src/scene/node_timing.cpp
  engine/src/scene/scene.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/scene/node_test.cpp
)
