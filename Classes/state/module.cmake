list(APPEND GAME_SOURCES
  Classes/state/GameValue.cpp
  Classes/state/StageReport.cpp
  Classes/state/SavedBattle.cpp
)
