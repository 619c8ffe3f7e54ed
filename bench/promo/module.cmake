# The promotion against a hostile server on 127.0.0.1: the longest frame the main thread sees while the
# game handles each thing such a server can send, beside the longest frame of a quiet run.
if(NOT TARGET PkgConfig::CPP_HTTPLIB)
  pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
add_executable(bench_promo_server ${CMAKE_CURRENT_LIST_DIR}/promo_server_bench.cpp
  ${CMAKE_SOURCE_DIR}/tests/game/game_test_support.cpp)
target_include_directories(bench_promo_server PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/Classes
  ${CMAKE_SOURCE_DIR}/jni)
td_link_whole_game(bench_promo_server)
target_link_libraries(bench_promo_server PRIVATE PkgConfig::CPP_HTTPLIB PkgConfig::LIBZIP)
target_compile_definitions(bench_promo_server PRIVATE TD_RES_DIR="${CMAKE_BINARY_DIR}/res")
add_dependencies(bench_promo_server content)
if(COMMAND td_warnings)
  td_warnings(bench_promo_server)
endif()
