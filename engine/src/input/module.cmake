list(APPEND _sources
  engine/src/input/touch_dispatcher.cpp
  engine/src/input/layer.cpp
  engine/src/input/menu.cpp
  engine/src/input/menu_item.cpp
  engine/src/input/image_controls.cpp
  engine/src/input/slider.cpp
  engine/src/input/scroll_view.cpp
  engine/src/input/table_view.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/input/touch_dispatcher_test.cpp
  tests/engine/input/layer_test.cpp
  tests/engine/input/menu_test.cpp
  tests/engine/input/slider_test.cpp
  tests/engine/input/scroll_view_test.cpp
  tests/engine/input/image_controls_test.cpp
)
