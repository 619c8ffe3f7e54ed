list(APPEND _sources
  engine/src/assets/file_utils.cpp
  engine/src/assets/image_decode.cpp
  engine/src/assets/picture_header.cpp
  engine/src/assets/texture_cache.cpp
  engine/src/assets/sprite_frame_cache.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/assets/file_utils_test.cpp
  tests/engine/assets/picture_header_test.cpp
)
