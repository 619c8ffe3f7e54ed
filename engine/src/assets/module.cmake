# assets: the texture and sprite-frame caches, sprite frames, picture decoding.
td_engine_module(assets
  USES base math formats core gfx
  LIBS PkgConfig::SDL2_CORE PkgConfig::LIBPNG
  HEADERS texture_cache.h sprite_frame.h sprite_frame_cache.h
  SOURCES
    assets/image_decode.cpp
    assets/png_decode.cpp
    assets/picture_header.cpp
    assets/texture_cache.cpp
    assets/sprite_frame.cpp
    assets/sprite_frame_cache.cpp
)
# JPEG pictures go through SDL_image, opened when first used (gfx/image_library.cpp): its header only.
target_include_directories(eng_assets PRIVATE
  $<TARGET_PROPERTY:PkgConfig::SDL2_IMAGE,INTERFACE_INCLUDE_DIRECTORIES>)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/assets/texture_cache_test.cpp
  tests/engine/assets/picture_header_test.cpp
  tests/engine/assets/png_decode_test.cpp
)
