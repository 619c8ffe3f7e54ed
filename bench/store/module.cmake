# Settings store: a group of sets in one transaction against separate commits, and the battle snapshot's
# size and write time, on the build folder's disk.
add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cpp
  ${CMAKE_SOURCE_DIR}/Classes/state/SavedBattle.cpp ${CMAKE_SOURCE_DIR}/Classes/battle/model/BattleSnapshotRecord.cpp
  ${CMAKE_SOURCE_DIR}/Classes/battle/model/BattleWaves.cpp ${CMAKE_SOURCE_DIR}/Classes/battle/model/BattleTables.cpp)
target_link_libraries(bench_store PRIVATE eng benchmark::benchmark)
target_include_directories(bench_store PRIVATE ${CMAKE_SOURCE_DIR}/Classes)
target_compile_definitions(bench_store PRIVATE TD_BENCH_DIR="${CMAKE_BINARY_DIR}/bench-data/store")
if(COMMAND td_warnings)
  td_warnings(bench_store)
endif()
