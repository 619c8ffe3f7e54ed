list(APPEND _sources
  engine/src/render/render_queue.cpp
  engine/src/render/render_device.cpp
  engine/src/render/null_render_device.cpp
  engine/src/render/sdl_render_device.cpp
  engine/src/render/texture.cpp
  engine/src/render/sprite_frame.cpp
  engine/src/render/sprite.cpp
  engine/src/render/sprite_batch_node.cpp
  engine/src/render/layer_color.cpp
  engine/src/render/font_library.cpp
  engine/src/render/label.cpp
  engine/src/render/label_atlas.cpp
  engine/src/render/tile_map_layer.cpp
  engine/src/render/tile_map.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/render/render_queue_test.cpp
  tests/engine/render/sprite_test.cpp
  tests/engine/render/texture_cache_test.cpp
  tests/engine/render/headless_frame_test.cpp
  tests/engine/render/tile_map_test.cpp
)
