list(APPEND GAME_SOURCES
  Classes/battle/BattleTables.cpp
  Classes/battle/BattleRules.cpp
  Classes/battle/BattleGlobals.cpp
  Classes/battle/BattleRandom.cpp
  Classes/battle/BattleScenes.cpp
  Classes/battle/Monster.cpp
  Classes/battle/Bullet.cpp
  Classes/battle/GameLayer.cpp
  Classes/battle/GameLayerHud.cpp
  Classes/battle/GameLayerTick.cpp
  Classes/battle/GameLayerMove.cpp
  Classes/battle/GameLayerFight.cpp
  Classes/battle/GameLayerTowers.cpp
  Classes/battle/GameLayerTouch.cpp
  Classes/battle/GameLayerPause.cpp
  Classes/battle/GameLayerDump.cpp
)
