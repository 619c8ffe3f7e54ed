list(APPEND _sources
  engine/src/input/touch_dispatcher.cpp
  engine/src/input/layer.cpp
)
list(APPEND ENGINE_TEST_SOURCES
)
