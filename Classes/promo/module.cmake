# The more-games promotion: settings, button, icon package, package download, recommendation screen.
list(APPEND GAME_SOURCES
  Classes/promo/GameInfo.cpp
  Classes/promo/MoreGame.cpp
  Classes/promo/MoreGameDownload.cpp
  Classes/promo/PromoSettings.cpp
  Classes/promo/PromoText.cpp
  Classes/promo/TuiJianLayer.cpp
)
