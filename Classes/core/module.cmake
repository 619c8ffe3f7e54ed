list(APPEND GAME_SOURCES
  Classes/core/GameSounds.cpp
)
