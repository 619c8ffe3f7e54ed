list(APPEND _sources
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/formats/value_test.cpp
)
