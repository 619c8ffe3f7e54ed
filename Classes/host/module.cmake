list(APPEND GAME_SOURCES
  Classes/host/DesktopHost.cpp
  Classes/host/GameJni.cpp
)
