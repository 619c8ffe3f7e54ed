list(APPEND GAME_SOURCES
  Classes/AppDelegate.cpp
  Classes/Game.cpp
  Classes/GameJni.cpp
  Classes/GameLogo.cpp
  Classes/GameValue.cpp
  Classes/MoreGame.cpp
  Classes/SceneTable.cpp
  Classes/StateDump.cpp
)
