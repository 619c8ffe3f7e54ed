list(APPEND _sources
  engine/src/audio/audio_device.cpp
  engine/src/audio/audio_engine.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/audio/audio_engine_test.cpp
)
