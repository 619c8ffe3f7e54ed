# Scene files: building a unit body on its first read and from the kept parsed form.
add_executable(bench_scenes ${CMAKE_CURRENT_LIST_DIR}/scene_bench.cpp)
target_link_libraries(bench_scenes PRIVATE eng benchmark::benchmark)
target_compile_definitions(bench_scenes PRIVATE TD_BENCH_SCENES_DIR="${CMAKE_CURRENT_LIST_DIR}")
if(COMMAND td_warnings)
  td_warnings(bench_scenes)
endif()
