list(APPEND _sources
  engine/src/assets/file_utils.cpp
  engine/src/assets/image_decode.cpp
  engine/src/assets/texture_cache.cpp
  engine/src/assets/sprite_frame_cache.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/assets/file_utils_test.cpp
)
