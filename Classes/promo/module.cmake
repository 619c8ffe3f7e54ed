list(APPEND GAME_SOURCES
  Classes/promo/MoreGame.cpp
)
