# The battle's model (plain C++, nothing of the 2D layer): its test binary builds it alone.
set(BATTLE_MODEL_SOURCES Classes/battle/model/BattleSnapshotRecord.cpp
  Classes/battle/model/BattleTables.cpp Classes/battle/model/BattleRandom.cpp
  Classes/battle/model/BattleWaves.cpp Classes/battle/model/BattlePath.cpp Classes/battle/model/BattleUnits.cpp
  Classes/battle/model/BattlePrices.cpp Classes/battle/model/BattleStep.cpp Classes/battle/model/BattleGrid.cpp
  Classes/battle/model/ShotFlight.cpp Classes/battle/model/ShotHits.cpp Classes/battle/model/BattleUndo.cpp
  Classes/battle/model/ContentFiles.cpp Classes/battle/model/WaveCallRules.cpp)
list(APPEND GAME_SOURCES
  ${BATTLE_MODEL_SOURCES}
  Classes/battle/BattleRules.cpp
  Classes/battle/view/BattleScenes.cpp
  Classes/battle/view/HitEffects.cpp
  Classes/battle/view/Monster.cpp
  Classes/battle/view/ProjectileSprites.cpp
  Classes/battle/view/Bullet.cpp
  Classes/battle/GameLayer.cpp
  Classes/battle/GameLayerHud.cpp
  Classes/battle/GameLayerHudCounters.cpp
  Classes/battle/GameLayerTick.cpp
  Classes/battle/GameLayerOutcome.cpp
  Classes/battle/GameLayerFight.cpp
  Classes/battle/GameLayerTowers.cpp
  Classes/battle/GameLayerTouch.cpp
  Classes/battle/GameLayerPause.cpp
  Classes/battle/GameLayerSpeed.cpp
  Classes/battle/GameLayerDump.cpp
  Classes/battle/GameLayerModel.cpp
  Classes/battle/GameLayerCommands.cpp
  Classes/battle/input/BattleInput.cpp
  Classes/battle/input/MapPan.cpp
  Classes/battle/view/BattleHud.cpp
  Classes/battle/view/HitEffectLayer.cpp
  Classes/battle/view/TowerMenuView.cpp
  Classes/battle/WaveCall.cpp
  Classes/battle/view/NextWavePreview.cpp
  Classes/battle/view/TowerInfo.cpp
  Classes/battle/view/TowerHoldCard.cpp
  Classes/battle/view/UpgradePreview.cpp
  Classes/battle/view/TowerUndo.cpp
  Classes/battle/view/WavePlanPanel.cpp
  Classes/battle/BattleReport.cpp
  Classes/battle/BattleSnapshot.cpp
)
