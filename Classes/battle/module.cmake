list(APPEND GAME_SOURCES
  Classes/battle/BattleGlobals.cpp
)
