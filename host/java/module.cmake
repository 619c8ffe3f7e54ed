# The Java host: the bridge class, the renderer class and a driver, compiled with the pinned JDK; a second
# bridge class without the host methods stands for a host that lacks them.
set(_java_dir ${CMAKE_SOURCE_DIR}/host/java)
set(_java_sources
  ${_java_dir}/src/com/kemo/cppbridge/cppbridge.java
  ${_java_dir}/src/com/kemo/cppbridge/GameRenderer.java
  ${_java_dir}/src/com/kemo/cppbridge/HostCalls.java
  ${_java_dir}/src/com/kemo/cppbridge/HostDriver.java
  ${_java_dir}/src/com/kemo/cppbridge/HostProbe.java
  ${_java_dir}/src/com/kemo/cppbridge/PromoChecks.java
)
set(_java_stripped_sources ${_java_dir}/stripped/com/kemo/cppbridge/cppbridge.java)
set(JAVA_HOST_CLASSES ${CMAKE_BINARY_DIR}/java/classes)
set(JAVA_HOST_STRIPPED_CLASSES ${CMAKE_BINARY_DIR}/java/stripped)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/java/classes.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${JAVA_HOST_CLASSES} ${JAVA_HOST_STRIPPED_CLASSES}
  COMMAND ${JAVAC} -Xlint:all -Werror -d ${JAVA_HOST_CLASSES} ${_java_sources}
  COMMAND ${JAVAC} -Xlint:all -Werror -d ${JAVA_HOST_STRIPPED_CLASSES} ${_java_stripped_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/java/classes.stamp
  DEPENDS ${_java_sources} ${_java_stripped_sources}
  COMMENT "Compiling the Java host"
  VERBATIM)
add_custom_target(java_host ALL DEPENDS ${CMAKE_BINARY_DIR}/java/classes.stamp)

if(TD_BUILD_TESTS)
  # The game library with the driver's probe natives in it, so they see its singletons: the same objects,
  # exports and link as the shipped one (the probe's natives are Java natives too). The driver loads it in
  # place of the game library.
  add_library(game_host_probe SHARED tests/host/java_host_probe.cpp)
  td_link_whole_game(game_host_probe)
  target_link_options(game_host_probe PRIVATE -Wl,--version-script=${TD_GAME_EXPORTS})
  set_property(TARGET game_host_probe APPEND PROPERTY LINK_DEPENDS ${TD_GAME_EXPORTS})
  td_warnings(game_host_probe)
  add_dependencies(java_host game game_host_probe)

  set(_java_env "SDL_AUDIODRIVER=dummy" "TD_RES_DIR=${CMAKE_BINARY_DIR}/res")
  if(TD_SANITIZE)
    # A sanitized library inside a JVM: the runtimes must come first, and the JVM's own use of SIGSEGV and
    # its never-freed start-up memory are not ours to report.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE _asan
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE _ubsan
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND _java_env "LD_PRELOAD=${_asan}:${_ubsan}" "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1")
  endif()
  add_test(NAME java_host.full
    COMMAND ${JAVA} -Xcheck:jni -Djava.library.path=${CMAKE_BINARY_DIR}/lib -Dtd.game.library=game_host_probe
            -cp ${JAVA_HOST_CLASSES}
            com.kemo.cppbridge.HostDriver full)
  # The JVM's own checks of every JNI call: a misuse (a call with an exception pending, bad text) prints one
  # of these and fails the run.
  set(_jni_misuse "WARNING in native method;FATAL ERROR in native method")
  set_tests_properties(java_host.full PROPERTIES TIMEOUT 120 FAIL_REGULAR_EXPRESSION "${_jni_misuse}"
    ENVIRONMENT "${_java_env};TD_DATA_DIR=${CMAKE_BINARY_DIR}/java/data-full")
  # The stripped bridge class comes first on the class path, so it replaces the full one.
  add_test(NAME java_host.stripped
    COMMAND ${JAVA} -Xcheck:jni -Djava.library.path=${CMAKE_BINARY_DIR}/lib -Dtd.game.library=game_host_probe
            -cp ${JAVA_HOST_STRIPPED_CLASSES}:${JAVA_HOST_CLASSES} com.kemo.cppbridge.HostDriver stripped)
  set_tests_properties(java_host.stripped PROPERTIES TIMEOUT 120 FAIL_REGULAR_EXPRESSION "${_jni_misuse}"
    ENVIRONMENT "${_java_env};TD_DATA_DIR=${CMAKE_BINARY_DIR}/java/data-stripped")
endif()
