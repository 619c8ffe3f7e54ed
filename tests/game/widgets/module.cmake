list(APPEND GAME_TEST_SOURCES
  tests/game/widgets/xj_scroll_label_test.cpp
  tests/game/widgets/clear_place_test.cpp
)
