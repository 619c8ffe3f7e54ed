list(APPEND GAME_TEST_SOURCES
  tests/game/screens/logo_test.cpp
)
