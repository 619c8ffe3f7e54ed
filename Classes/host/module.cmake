list(APPEND GAME_SOURCES
  Classes/host/GameJni.cpp
)
