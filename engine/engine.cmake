# The 2D layer: one object library per module, lowest layer first. Each module's module.cmake calls
# td_engine_module with what it may use:
#   USES     engine modules below it (declared earlier in ENGINE_MODULES, so the graph stays acyclic)
#   LIBS     the third-party libraries it links
#   HEADERS  the public headers (engine/include/engine/) it owns
#   SOURCES  its sources, relative to engine/src
# The same declarations feed the layering test (tests/layering), which fails on an include crossing to a
# module that is not declared.
set(ENGINE_MODULES base math formats core gfx assets nodes scenefile services app)
set(ENGINE_TEST_SOURCES "")
set(ENGINE_OBJECTS "")
set_property(GLOBAL PROPERTY TD_ENGINE_LIBS "")
set_property(GLOBAL PROPERTY TD_LAYER_RULES "")
set_property(GLOBAL PROPERTY TD_ENGINE_DEFINED "")

function(td_engine_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LIBS;HEADERS;SOURCES")
  get_property(defined GLOBAL PROPERTY TD_ENGINE_DEFINED)
  foreach(dep ${arg_USES})
    if(NOT dep IN_LIST defined)
      message(FATAL_ERROR "engine module ${name} uses ${dep}, which is not a module below it")
    endif()
  endforeach()
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/engine/src/)
  add_library(eng_${name} OBJECT ${arg_SOURCES})
  target_include_directories(eng_${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine/include
    PRIVATE ${CMAKE_SOURCE_DIR}/engine/src)
  foreach(dep ${arg_USES})
    target_link_libraries(eng_${name} PRIVATE eng_${dep})
  endforeach()
  if(arg_LIBS)
    target_link_libraries(eng_${name} PRIVATE ${arg_LIBS})
    set_property(GLOBAL APPEND PROPERTY TD_ENGINE_LIBS ${arg_LIBS})
  endif()
  td_warnings(eng_${name})
  set_property(GLOBAL APPEND PROPERTY TD_ENGINE_DEFINED ${name})
  set(line "unit eng:${name} engine/src/${name}")
  foreach(dep ${arg_USES})
    string(APPEND line " eng:${dep}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TD_LAYER_RULES "${line}")
  foreach(header ${arg_HEADERS})
    set_property(GLOBAL APPEND PROPERTY TD_LAYER_RULES "header eng:${name} engine/include/engine/${header}")
  endforeach()
  set(ENGINE_OBJECTS ${ENGINE_OBJECTS} $<TARGET_OBJECTS:eng_${name}> PARENT_SCOPE)
endfunction()

# A library opened on first use (base/lazy_library.h) is opened by the file name (soname) of the one the
# build found: `source` (under engine/src) gets `define`="<soname>", `fallback` when none is found.
function(td_lazy_library source define name fallback)
  find_library(TD_LAZY_${define} NAMES ${name} ${ARGN})
  set(soname "")
  if(TD_LAZY_${define} AND EXISTS "${TD_LAZY_${define}}")
    file(READ_ELF "${TD_LAZY_${define}}" SONAME soname)
  endif()
  if(NOT soname)
    set(soname "${fallback}")
  endif()
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/src/${source} APPEND PROPERTY
    COMPILE_DEFINITIONS ${define}="${soname}")
endfunction()

foreach(module ${ENGINE_MODULES})
  include(${CMAKE_SOURCE_DIR}/engine/src/${module}/module.cmake)
endforeach()

get_property(_engine_libs GLOBAL PROPERTY TD_ENGINE_LIBS)
list(REMOVE_DUPLICATES _engine_libs)
add_library(eng STATIC ${ENGINE_OBJECTS})
set_target_properties(eng PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(eng PUBLIC ${CMAKE_SOURCE_DIR}/engine/include)
target_link_libraries(eng PUBLIC Threads::Threads ${_engine_libs} ${CMAKE_DL_LIBS})
