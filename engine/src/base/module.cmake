list(APPEND _sources
  engine/src/base/log.cpp
  engine/src/base/ref.cpp
  engine/src/base/value.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/base/ref_test.cpp
)
