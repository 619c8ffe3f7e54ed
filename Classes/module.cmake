# The game by kind; each folder lists its own sources (GAME_SOURCES) and tests/game/<folder>/ its tests
# (GAME_TEST_SOURCES). Includes carry the folder: #include "battle/view/Monster.h".
set(GAME_FOLDERS core app state screens battle promo widgets host)
foreach(folder ${GAME_FOLDERS})
  include(Classes/${folder}/module.cmake OPTIONAL)
  include(tests/game/${folder}/module.cmake OPTIONAL)
endforeach()
list(APPEND GAME_TEST_SOURCES tests/game/game_test_support.cpp tests/game/test_isolation.cpp)
