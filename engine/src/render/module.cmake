list(APPEND _sources
  engine/src/render/render_queue.cpp
  engine/src/render/render_device.cpp
  engine/src/render/null_render_device.cpp
  engine/src/render/sdl_render_device.cpp
  engine/src/render/texture.cpp
)
list(APPEND ENGINE_TEST_SOURCES
)
