list(APPEND GAME_SOURCES
  Classes/AppDelegate.cpp
  Classes/Game.cpp
  Classes/GameJni.cpp
  Classes/GameLogo.cpp
  Classes/GameValue.cpp
  Classes/SceneTable.cpp
  Classes/StateDump.cpp
)
list(APPEND GAME_TEST_SOURCES
  tests/game/game_test_support.cpp
  tests/game/design_resolution_test.cpp
  tests/game/dispatcher_test.cpp
  tests/game/logo_test.cpp
  tests/game/options_test.cpp
  tests/game/save_test.cpp
  tests/game/shell_test.cpp
  tests/game/startup_test.cpp
  tests/game/content_walk_test.cpp
)
include(Classes/promo/module.cmake)
include(Classes/widgets/module.cmake)
