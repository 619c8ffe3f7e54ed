list(APPEND GAME_SOURCES
  Classes/widgets/XJScrollLabel.cpp
  Classes/widgets/BannerText.cpp
  Classes/widgets/ReportCard.cpp
  Classes/widgets/ClearPlace.cpp
)
