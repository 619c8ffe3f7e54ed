list(APPEND GAME_TEST_SOURCES
  tests/game/host/desktop_host_test.cpp
)
