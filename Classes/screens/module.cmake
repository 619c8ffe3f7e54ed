list(APPEND GAME_SOURCES
  Classes/screens/ExitLayer.cpp
  Classes/screens/GameHelpLayer.cpp
  Classes/screens/GameJiaoXueLayer.cpp
  Classes/screens/GameLogo.cpp
  Classes/screens/GameModeLayer.cpp
  Classes/screens/GameSetLayer.cpp
  Classes/screens/GameShopLayer.cpp
  Classes/screens/MenuLayer.cpp
  Classes/screens/StageLayer.cpp
  Classes/screens/ScreenList.cpp
)
