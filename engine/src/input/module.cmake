list(APPEND _sources
  engine/src/input/touch_dispatcher.cpp
  engine/src/input/layer.cpp
  engine/src/input/menu.cpp
  engine/src/input/menu_item.cpp
)
list(APPEND ENGINE_TEST_SOURCES
)
