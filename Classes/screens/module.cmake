list(APPEND GAME_SOURCES
  Classes/screens/GameLogo.cpp
  Classes/screens/ScreenList.cpp
)
