list(APPEND GAME_TEST_SOURCES
  tests/game/battle/battle_rules_test.cpp
)
