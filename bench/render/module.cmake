# Sprite drawing: our node tree + queue + device against the same quads sent straight to SDL.
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/sprite_bench.cpp)
target_link_libraries(bench_render PRIVATE eng PkgConfig::SDL2)
if(COMMAND td_warnings)
  td_warnings(bench_render)
endif()
