# Widgets the screens share.
list(APPEND GAME_SOURCES
  Classes/widgets/XJScrollLabel.cpp
)
