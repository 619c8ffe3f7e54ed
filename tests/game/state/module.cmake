list(APPEND GAME_TEST_SOURCES
  tests/game/state/save_test.cpp
)
