# nodes: what screens are built of (sprites, batches, labels, tile maps, layers, menus, slider, scroll
# and table views).
td_engine_module(nodes
  USES base math formats core gfx assets
  LIBS PkgConfig::SDL2_CORE
  HEADERS
    sprite.h sprite_batch_node.h label.h label_atlas.h tile_map.h tile_map_layer.h layer.h layer_color.h
    menu.h menu_item.h slider.h scroll_view.h table_view.h
  SOURCES
    nodes/sprite.cpp
    nodes/sprite_batch_node.cpp
    nodes/layer.cpp
    nodes/layer_color.cpp
    nodes/text_libraries.cpp
    nodes/font_library.cpp
    nodes/label.cpp
    nodes/line_break.cpp
    nodes/text_layout.cpp
    nodes/label_atlas.cpp
    nodes/tile_map_layer.cpp
    nodes/tile_map.cpp
    nodes/menu.cpp
    nodes/menu_item.cpp
    nodes/menu_item_image.cpp
    nodes/slider.cpp
    nodes/scroll_view.cpp
    nodes/table_view.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/nodes/sprite_test.cpp
  tests/engine/nodes/tile_map_test.cpp
  tests/engine/nodes/layer_test.cpp
  tests/engine/nodes/menu_test.cpp
  tests/engine/nodes/slider_test.cpp
  tests/engine/nodes/scroll_view_test.cpp
  tests/engine/nodes/image_controls_test.cpp
  tests/engine/nodes/text_layout_test.cpp
  tests/engine/nodes/label_caps_test.cpp
  tests/engine/nodes/line_break_test.cpp
)
# The text stack (SDL_ttf with FreeType and HarfBuzz, fontconfig, FriBidi, libunibreak) is opened when the
# first label is laid out (base/lazy_library.h): their headers only here.
target_include_directories(eng_nodes PRIVATE
  $<TARGET_PROPERTY:PkgConfig::SDL2_TTF,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::FONTCONFIG,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::FRIBIDI,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::UNIBREAK,INTERFACE_INCLUDE_DIRECTORIES>)
td_lazy_library(nodes/text_libraries.cpp TD_TTF_SONAME SDL2_ttf libSDL2_ttf-2.0.so.0)
td_lazy_library(nodes/text_libraries.cpp TD_FONTCONFIG_SONAME fontconfig libfontconfig.so.1)
td_lazy_library(nodes/text_libraries.cpp TD_FRIBIDI_SONAME fribidi libfribidi.so.0)
td_lazy_library(nodes/text_libraries.cpp TD_UNIBREAK_SONAME unibreak libunibreak.so.1)
