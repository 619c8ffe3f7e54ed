list(APPEND GAME_TEST_SOURCES
  tests/game/battle/battle_test_support.cpp
  tests/game/battle/battle_rules_test.cpp
  tests/game/battle/battle_setup_test.cpp
  tests/game/battle/battle_flow_test.cpp
  tests/game/battle/battle_fight_test.cpp
  tests/game/battle/battle_full_test.cpp
  tests/game/battle/battle_content_test.cpp
  tests/game/battle/battle_touch_test.cpp
)
