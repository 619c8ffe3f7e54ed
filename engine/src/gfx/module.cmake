# gfx: the render queue, the device interface with its pixman (off-screen, window without GPU), SDL
# (window, off-screen software) and null devices, and textures (decoded pixels with a device copy).
td_engine_module(gfx
  USES base math core
  LIBS PkgConfig::SDL2_CORE PkgConfig::PIXMAN
  HEADERS render_queue.h render_device.h texture.h
  SOURCES
    gfx/render_queue.cpp
    gfx/image_library.cpp
    gfx/render_device.cpp
    gfx/texture.cpp
    gfx/sdl/sdl_render_device.cpp
    gfx/pixman/pixman_render_device.cpp
    gfx/null/null_render_device.cpp
)
# SDL_image is opened when first used (base/lazy_library.h): its header only here.
target_include_directories(eng_gfx PRIVATE $<TARGET_PROPERTY:PkgConfig::SDL2_IMAGE,INTERFACE_INCLUDE_DIRECTORIES>)
td_lazy_library(gfx/image_library.cpp TD_IMAGE_SONAME SDL2_image libSDL2_image-2.0.so.0)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/gfx/render_queue_test.cpp
  tests/engine/gfx/device_parity_test.cpp
  tests/engine/gfx/pixel_modulate_test.cpp
  tests/engine/gfx/pixel_over_test.cpp
  tests/engine/gfx/pixel_sample_test.cpp
  tests/engine/gfx/pixman_backdrop_test.cpp
)
