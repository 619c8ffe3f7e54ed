# The battle: the tick at 10, 100 and 1,000 units with bullets flying (time and heap allocations per
# tick), a whole 20-wave battle simulated headless (ticks per second), and the frame time of a busy
# battle scene through the software renderer beside raw SDL.
add_executable(bench_battle ${CMAKE_CURRENT_LIST_DIR}/battle_bench.cpp)
td_link_whole_game(bench_battle)
target_link_libraries(bench_battle PRIVATE PkgConfig::SDL2 benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_battle PRIVATE TD_RES_DIR="${CMAKE_BINARY_DIR}/res")
add_dependencies(bench_battle content)
if(COMMAND td_warnings)
  td_warnings(bench_battle)
endif()
