list(APPEND GAME_TEST_SOURCES
  tests/game/app/content_walk_test.cpp
  tests/game/app/design_resolution_test.cpp
  tests/game/app/dispatcher_test.cpp
  tests/game/app/options_test.cpp
  tests/game/app/shell_test.cpp
  tests/game/app/startup_test.cpp
  tests/game/app/screen_dump_test.cpp
)
