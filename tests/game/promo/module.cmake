list(APPEND GAME_TEST_SOURCES
  tests/game/promo/promo_test_support.cpp
  tests/game/promo/promo_settings_test.cpp
  tests/game/promo/more_game_test.cpp
  tests/game/promo/download_test.cpp
  tests/game/promo/tuijian_test.cpp
  tests/game/promo/promo_flow_test.cpp
)
