list(APPEND GAME_TEST_SOURCES
  tests/game/battle/battle_test_support.cpp
  tests/game/battle/battle_resume_test.cpp
  tests/game/battle/battle_rules_test.cpp
  tests/game/battle/battle_setup_test.cpp
  tests/game/battle/battle_flow_test.cpp
  tests/game/battle/battle_blocked_cells_test.cpp
  tests/game/battle/battle_fight_test.cpp
  tests/game/battle/shot_flight_test.cpp
  tests/game/battle/battle_full_test.cpp
  tests/game/battle/battle_corpus_test.cpp
  tests/game/battle/battle_content_test.cpp
  tests/game/battle/battle_touch_test.cpp
  tests/game/battle/battle_commands_test.cpp
  tests/game/battle/input/battle_input_test.cpp
  tests/game/battle/view/battle_hud_test.cpp
  tests/game/battle/view/tower_menu_view_test.cpp
  tests/game/battle/battle_still_map_test.cpp
  tests/game/battle/battle_stars_test.cpp
  tests/game/battle/battle_pause_panel_test.cpp
  tests/game/battle/battle_hud_counters_test.cpp
  tests/game/battle/battle_play_test.cpp
  tests/game/battle/battle_sounds_test.cpp
  tests/game/battle/battle_speed_test.cpp
  tests/game/battle/wave_call_test.cpp
  tests/game/battle/tower_hold_card_test.cpp
  tests/game/battle/tower_undo_test.cpp
  tests/game/battle/stage_report_test.cpp
  tests/game/battle/battle_model_agreement_test.cpp
)
# The play test runs the desktop host itself.
set_source_files_properties(tests/game/battle/battle_play_test.cpp tests/game/battle/stage_report_test.cpp
  tests/game/battle/battle_resume_test.cpp PROPERTIES COMPILE_DEFINITIONS
  "TD_GAME_BINARY=\"${CMAKE_BINARY_DIR}/bin/tower-defense\"")
# The model's own test binary: the model's sources and the tables alone.
set(BATTLE_MODEL_TEST_SOURCES tests/game/battle/model/snapshot_codec_test.cpp
  tests/game/battle/model/battle_model_test.cpp
  tests/game/battle/model/battle_world_test.cpp
  tests/game/battle/model/battle_units_test.cpp
  tests/game/battle/model/battle_grid_test.cpp
  tests/game/battle/model/hit_index_test.cpp
  tests/game/battle/model/battle_shot_test.cpp
  tests/game/battle/model/battle_step_test.cpp
  tests/game/battle/model/wave_call_rules_test.cpp)
