# One test binary per library: engine_tests links the 2D layer; game_tests the whole game (its objects and
# the engine's, the same the game library is linked from), so singletons exist once.
include(GoogleTest)
if(ENGINE_TEST_SOURCES)
  add_executable(engine_tests ${ENGINE_TEST_SOURCES})
  target_include_directories(engine_tests PRIVATE engine/src tests)
  # The network tests run a local HTTP server; Debian's cpp-httplib is a compiled library, not only a header.
  # The asset updater's tests write their packages with libzip, and the picture tests read pictures with
  # SDL_image (the engine itself opens both on first use); the pixman device's own rows are checked against
  # pixman's composite.
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  target_link_libraries(engine_tests PRIVATE eng GTest::gtest GTest::gmock GTest::gtest_main PkgConfig::CPP_HTTPLIB
    PkgConfig::LIBZIP PkgConfig::SDL2_IMAGE PkgConfig::LIBPNG PkgConfig::PIXMAN)
  target_compile_definitions(engine_tests PRIVATE TD_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    TD_RES_DIR="${CMAKE_BINARY_DIR}/res")
  td_warnings(engine_tests)
  if(TARGET content)
    add_dependencies(engine_tests content)
  endif()
  gtest_discover_tests(engine_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
if(GAME_TEST_SOURCES)
  add_executable(game_tests ${GAME_TEST_SOURCES})
  target_include_directories(game_tests PRIVATE tests Classes jni)
  # The promotion tests run a local HTTP server too.
  if(NOT TARGET PkgConfig::CPP_HTTPLIB)
    pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  td_link_whole_game(game_tests)
  target_link_libraries(game_tests PRIVATE GTest::gtest GTest::gmock GTest::gtest_main PkgConfig::CPP_HTTPLIB
    PkgConfig::LIBZIP)
  target_compile_definitions(game_tests PRIVATE TD_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
    TD_RES_DIR="${CMAKE_BINARY_DIR}/res")
  td_warnings(game_tests)
  gtest_discover_tests(game_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
if(BATTLE_MODEL_TEST_SOURCES)
  # The battle's model without the 2D layer, SDL or any other library of the game: only its sources.
  add_executable(battle_model_tests ${BATTLE_MODEL_TEST_SOURCES} ${BATTLE_MODEL_SOURCES})
  target_include_directories(battle_model_tests PRIVATE Classes)
  target_link_libraries(battle_model_tests PRIVATE GTest::gtest GTest::gtest_main)
  td_warnings(battle_model_tests)
  gtest_discover_tests(battle_model_tests DISCOVERY_TIMEOUT 60)
endif()
include(tests/layering/module.cmake)
