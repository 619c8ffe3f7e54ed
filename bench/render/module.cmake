# Sprite drawing: our node tree + queue + devices against the same quads sent straight to SDL, pixman
# alone, two AVX2 blends (exact, and the branch-free approximate limit) and (with --window, when
# libsfml-dev is installed) an SFML vertex-array peer.
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/sprite_bench.cpp)
target_link_libraries(bench_render PRIVATE eng PkgConfig::SDL2 PkgConfig::PIXMAN)
if(COMMAND td_warnings)
  td_warnings(bench_render)
endif()

# The SFML peer is optional: SFML is a benchmark-only dependency that the build and the tests never need.
pkg_check_modules(SFML_GRAPHICS QUIET IMPORTED_TARGET sfml-graphics)
if(SFML_GRAPHICS_FOUND)
  add_executable(sfml_sprites ${CMAKE_SOURCE_DIR}/bench/peers/sfml_sprites.cpp)
  target_link_libraries(sfml_sprites PRIVATE PkgConfig::SFML_GRAPHICS)
  td_warnings(sfml_sprites)
  target_compile_definitions(bench_render PRIVATE TD_SFML_PEER="$<TARGET_FILE:sfml_sprites>")
  add_dependencies(bench_render sfml_sprites)
endif()

# The start-up yardstick for scripts/bench-startup.
add_executable(bare_sdl ${CMAKE_SOURCE_DIR}/bench/peers/bare_sdl.cpp)
target_link_libraries(bare_sdl PRIVATE PkgConfig::SDL2_CORE)
td_warnings(bare_sdl)
