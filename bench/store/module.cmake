# Settings store: a group of sets in one transaction against separate commits, on the build folder's disk.
add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/settings_bench.cpp)
target_link_libraries(bench_store PRIVATE eng benchmark::benchmark)
target_compile_definitions(bench_store PRIVATE TD_BENCH_DIR="${CMAKE_BINARY_DIR}/bench-data/store")
if(COMMAND td_warnings)
  td_warnings(bench_store)
endif()
