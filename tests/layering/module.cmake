# The layering test: every include in the engine modules and the game folders must point into a unit the
# including file declares. Engine modules declare theirs in td_engine_module (engine/engine.cmake); the
# game folders' arrows are declared here.
get_property(_layer_rules GLOBAL PROPERTY TD_LAYER_RULES)
get_property(_engine_modules GLOBAL PROPERTY TD_ENGINE_DEFINED)
list(TRANSFORM _engine_modules PREPEND "eng:")
list(JOIN _engine_modules " " _engine_members)
list(APPEND _layer_rules
  "root engine/include"
  "root engine/src"
  "root Classes"
  "root jni"
  "public engine/include/engine"
  "acyclic eng:"
  "group engine ${_engine_members}"
  # The game folders, by kind. No screen includes another screen or the battle; the table of screens is
  # the one file that names them all.
  "unit game:state Classes/state engine"
  "unit game:widgets Classes/widgets engine"
  "unit game:host Classes/host engine game:state"
  "unit game:screens Classes/screens engine game:app game:state game:widgets game:host"
  "isolated game:screens"
  "grant Classes/screens/ScreenList.cpp game:screens game:battle"
  "unit game:battle Classes/battle engine game:app game:state game:widgets game:host"
  "unit game:promo Classes/promo engine game:app game:state game:widgets game:host"
  "unit game:app Classes/app"
  "any game:app"
  # Host calls go through the engine's HostCall; only the native entries (jni/) see the JNI.
  "forbid game:state jni.h"
  "forbid game:widgets jni.h"
  "forbid game:host jni.h"
  "forbid game:screens jni.h"
  "forbid game:battle jni.h"
  "forbid game:promo jni.h"
  "forbid game:app jni.h"
  # The native entries and the desktop host sit on the game's application folder and the engine.
  "unit jni jni engine game:app"
  # The desktop entries start a battle straight from the command line (--stage, --seed, the build action).
  "grant jni/battle_entries.cpp game:battle"
  "grant jni/desktop_entries.cpp game:battle"
  "unit host:desktop host/desktop engine game:app jni"
)
list(JOIN _layer_rules "\n" _layer_text)
file(WRITE ${CMAKE_BINARY_DIR}/layering_rules.txt "${_layer_text}\n")

add_executable(include_check tests/layering/include_check.cpp)
td_warnings(include_check)
add_test(NAME layering.includes
  COMMAND include_check ${CMAKE_BINARY_DIR}/layering_rules.txt ${CMAKE_SOURCE_DIR})

# The check itself, on a small tree whose wrong arrows are known: a lower unit including a higher one, a
# forbidden header, a screen including another screen, an undeclared public header and a declared cycle.
add_test(NAME layering.catchesWrongArrows
  COMMAND include_check ${CMAKE_SOURCE_DIR}/tests/fixtures/layering/rules.txt
    ${CMAKE_SOURCE_DIR}/tests/fixtures/layering)
set_tests_properties(layering.catchesWrongArrows PROPERTIES PASS_REGULAR_EXPRESSION
  "^src/up/stray.h: a public header no module declares
src/low/a.cpp:4: includes src/up/public.h \\(up\\): low does not declare up
src/low/a.cpp:6: includes <jni.h>, which low may not use
screens/One.cpp:3: includes screens/Two.h \\(screens\\): screens files include no other file of screens
cycle among declared uses: loopa -> loopb -> loopa
11 files checked, 5 wrong arrows
$")
