# assets: the texture and sprite-frame caches, sprite frames, picture decoding.
td_engine_module(assets
  USES base math formats core gfx
  LIBS PkgConfig::SDL2_CORE PkgConfig::SDL2_IMAGE
  HEADERS texture_cache.h sprite_frame.h sprite_frame_cache.h
  SOURCES
    assets/image_decode.cpp
    assets/picture_header.cpp
    assets/texture_cache.cpp
    assets/sprite_frame.cpp
    assets/sprite_frame_cache.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/assets/texture_cache_test.cpp
  tests/engine/assets/picture_header_test.cpp
)
