# The content tool draws the pictures, packs the atlases, synthesises the sounds and copies the hand-written
# files into ${CMAKE_BINARY_DIR}/res/. It runs once per change of its sources (stamp file).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
find_library(LAME_LIBRARY mp3lame REQUIRED)
find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)

set(CONTENTGEN_SOURCES
  tools/contentgen/main.cpp
  tools/contentgen/canvas.cpp
  tools/contentgen/style.cpp
  tools/contentgen/atlas.cpp
  tools/contentgen/synth.cpp
  tools/contentgen/mp3.cpp
  tools/contentgen/output.cpp
  tools/contentgen/copy_files.cpp
  tools/contentgen/art_ui.cpp
  tools/contentgen/art_units.cpp
  tools/contentgen/art_items.cpp
  tools/contentgen/art_promo.cpp
  tools/contentgen/atlas_demo.cpp
  tools/contentgen/art_tiles.cpp
  tools/contentgen/art_screens.cpp
  tools/contentgen/art_menus.cpp
  tools/contentgen/art_select.cpp
  tools/contentgen/art_shop.cpp
  tools/contentgen/art_dialogs.cpp
  tools/contentgen/sound_effects.cpp
  tools/contentgen/sound_music.cpp
  tools/contentgen/midi_file.cpp
  tools/contentgen/music_render.cpp
  tools/contentgen/battle_stages.cpp
  tools/contentgen/maps.cpp
  tools/contentgen/art_towers.cpp
  tools/contentgen/art_enemies.cpp
  tools/contentgen/art_effects.cpp
  tools/contentgen/art_hud.cpp
  tools/contentgen/art_backgrounds.cpp
  tools/contentgen/atlas_game.cpp
  tools/contentgen/battle_scenes.cpp
  tools/contentgen/battle_hud.cpp
)
add_executable(contentgen ${CONTENTGEN_SOURCES})
target_include_directories(contentgen PRIVATE tools/contentgen ${LAME_INCLUDE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(contentgen PRIVATE PkgConfig::CAIRO PkgConfig::FLUIDSYNTH PkgConfig::FONTCONFIG ${LAME_LIBRARY} Threads::Threads m)
td_warnings(contentgen)

set(CONTENT_SOURCE_DIR ${CMAKE_SOURCE_DIR}/content)
set(CONTENT_RES_DIR ${CMAKE_BINARY_DIR}/res)
file(GLOB_RECURSE CONTENT_INPUTS CONFIGURE_DEPENDS ${CONTENT_SOURCE_DIR}/*)
set(CONTENT_STAMP ${CMAKE_BINARY_DIR}/content.stamp)
add_custom_command(
  OUTPUT ${CONTENT_STAMP}
  COMMAND contentgen ${CONTENT_SOURCE_DIR} ${CONTENT_RES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CONTENT_STAMP}
  DEPENDS contentgen ${CONTENT_INPUTS}
  COMMENT "Building content into ${CONTENT_RES_DIR}"
  VERBATIM)
add_custom_target(content ALL DEPENDS ${CONTENT_STAMP})

# The content test runs the tool itself (twice, into temporary folders) to prove its output is stable.
list(APPEND ENGINE_TEST_SOURCES tests/engine/content/content_test.cpp tests/engine/content/battle_screen_test.cpp
  tests/engine/content/tower_levels_test.cpp)
set_source_files_properties(tests/engine/content/content_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "TD_CONTENTGEN=\"$<TARGET_FILE:contentgen>\";TD_CONTENT_DIR=\"${CONTENT_SOURCE_DIR}\"")

# The stage content checked against the battle's own path table.
if(EXISTS ${CMAKE_SOURCE_DIR}/Classes/battle/model/BattleTables.cpp)
  list(APPEND ENGINE_TEST_SOURCES tests/engine/content/battle_maps_test.cpp Classes/battle/model/BattleTables.cpp)
  set_source_files_properties(tests/engine/content/battle_maps_test.cpp Classes/battle/model/BattleTables.cpp
    PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/Classes)
endif()
