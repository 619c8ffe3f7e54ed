add_executable(tower-defense host/desktop/main.cpp host/desktop/command_line.cpp host/desktop/script.cpp
  host/desktop/recorder.cpp)
target_include_directories(tower-defense PRIVATE host/desktop jni ${JNI_INCLUDE_DIRS})
# The engine's base gives the host's own lines their escaping of outside text (the game library exports only
# its entry points).
target_link_libraries(tower-defense PRIVATE game eng_base)
set_target_properties(tower-defense PROPERTIES BUILD_RPATH "$ORIGIN/../lib" INSTALL_RPATH "$ORIGIN/../lib")
td_warnings(tower-defense)

if(TD_BUILD_TESTS)
  add_executable(host_tests tests/host/script_test.cpp tests/host/headless_run_test.cpp
    tests/host/hostile_input_test.cpp tests/host/new_player_test.cpp tests/host/first_run_test.cpp
    tests/host/start_up_test.cpp
    tests/host/record_replay_test.cpp tests/host/window_hover_test.cpp host/desktop/command_line.cpp
    host/desktop/script.cpp)
  target_include_directories(host_tests PRIVATE host/desktop tests)
  # The network wait is tried against a local HTTP server.
  if(NOT TARGET PkgConfig::CPP_HTTPLIB)
    pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  # The hover test moves the pointer of a virtual X server.
  if(NOT TARGET PkgConfig::X11)
    pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  endif()
  # The engine's base gives the errors' escaping of outside text.
  target_link_libraries(host_tests PRIVATE eng_base PkgConfig::SDL2 PkgConfig::JSONCPP GTest::gtest
    GTest::gtest_main PkgConfig::CPP_HTTPLIB PkgConfig::X11)
  target_compile_definitions(host_tests PRIVATE TD_GAME_BINARY="$<TARGET_FILE:tower-defense>"
    TD_GAME_LIBRARY="$<TARGET_FILE:game>" TD_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TD_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    TD_RES_DIR="${CMAKE_BINARY_DIR}/res"
    TD_DEMO_SCRIPT="${CMAKE_SOURCE_DIR}/scripts/demo-script.txt"
    TD_WINDOW_LSAN_SUPP="${CMAKE_SOURCE_DIR}/tests/host/window.lsan.supp")
  add_dependencies(host_tests tower-defense)
  td_warnings(host_tests)
  gtest_discover_tests(host_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
