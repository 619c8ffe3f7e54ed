list(APPEND GAME_TEST_SOURCES
  tests/game/screens/logo_test.cpp
  tests/game/screens/screen_test_support.cpp
  tests/game/screens/menu_layer_test.cpp
  tests/game/screens/selection_test.cpp
  tests/game/screens/shop_test.cpp
  tests/game/screens/dialogs_test.cpp
  tests/game/screens/help_test.cpp
  tests/game/screens/screens_look_test.cpp
  tests/game/screens/screen_sizes_test.cpp
  tests/game/screens/missing_members_test.cpp
  tests/game/screens/over_battle_test.cpp
  tests/game/screens/layout_shapes_test.cpp
  tests/game/screens/back_key_test.cpp
  tests/game/screens/strings_fit_test.cpp
  tests/game/screens/shop_friction_test.cpp
  tests/game/screens/menu_swipe_test.cpp
)
