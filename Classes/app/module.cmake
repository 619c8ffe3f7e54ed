list(APPEND GAME_SOURCES
  Classes/app/AppDelegate.cpp
  Classes/app/Game.cpp
  Classes/app/HostRequests.cpp
  Classes/app/SceneTable.cpp
  Classes/app/ScreenDump.cpp
  Classes/app/StateDump.cpp
)
