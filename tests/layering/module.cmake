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
  # The game folders, by kind, in layers: core (the shell's interfaces: scene ids, the dispatcher, the
  # scene table, the state dump, the JSON fields) under everything; app (their implementation and the
  # wiring of every screen) on top. No screen includes another screen or the battle; the table of screens
  # is the one file that names them all. The battle's model is plain C++: nothing of the engine.
  "acyclic game:"
  "unit game:core Classes/core engine game:state"
  "unit game:state Classes/state engine"
  "unit game:widgets Classes/widgets engine"
  "unit game:host Classes/host engine game:state"
  "unit game:screens Classes/screens engine game:core game:state game:widgets game:host"
  "isolated game:screens"
  "grant Classes/screens/ScreenList.cpp game:screens game:battle"
  "unit game:battle Classes/battle engine game:core game:state game:widgets game:host game:battle-model game:battle-input game:battle-view"
  "unit game:battle-model Classes/battle/model"
  # The battle's input (touches and buttons into commands) sees the model and the engine's touches, never
  # the battle screen it drives: that one implements the input's interface.
  "unit game:battle-input Classes/battle/input engine game:core game:battle-model"
  # The battle's view (the looks of units, shots and effects, the scene files they come from, the HUD's
  # counters and the player-information plates) draws what it is given: the engine's nodes, the model's
  # state, the shell's strings and dump, no rule; never the battle screen above it, which the plates see
  # through an interface it implements (battle/view/BattlePlateHost.h).
  "unit game:battle-view Classes/battle/view engine game:core game:state game:widgets game:battle-model"
  "unit game:promo Classes/promo engine game:core game:state game:widgets game:host"
  "unit game:app Classes/app engine game:core game:state game:widgets game:host game:screens game:battle game:promo"
  # Outside headers: the standard library everywhere; beyond it only what each folder names (the engine
  # wraps SDL, pixman, SQLite and the rest).
  "outside game:core json/"
  "outside game:state"
  "outside game:widgets"
  "outside game:host iconv.h spawn.h sys/wait.h"
  "outside game:screens"
  "outside game:battle json/"
  "outside game:battle-model"
  "outside game:battle-input"
  "outside game:battle-view json/"
  "outside game:promo json/ curl/curl.h dirent.h sys/stat.h"
  "outside game:app json/"
  # Host calls go through the engine's HostCall; only the native entries (jni/) see the JNI.
  "forbid game:state jni.h"
  "forbid game:widgets jni.h"
  "forbid game:host jni.h"
  "forbid game:screens jni.h"
  "forbid game:battle jni.h"
  "forbid game:battle-input jni.h"
  "forbid game:battle-view jni.h"
  "forbid game:promo jni.h"
  "forbid game:app jni.h"
  "forbid game:core jni.h"
  # The native entries and the desktop host sit on the game's application folder and the engine.
  "unit jni jni engine game:core game:app"
  # The desktop entries start a battle straight from the command line (--stage, --seed, the build action).
  "grant jni/battle_entries.cpp game:battle"
  "grant jni/desktop_entries.cpp game:battle game:battle-model"
  "unit host:desktop host/desktop engine game:core game:app jni"
)
list(JOIN _layer_rules "\n" _layer_text)
file(WRITE ${CMAKE_BINARY_DIR}/layering_rules.txt "${_layer_text}\n")

add_executable(include_check tests/layering/include_check.cpp)
td_warnings(include_check)
add_test(NAME layering.includes
  COMMAND include_check ${CMAKE_BINARY_DIR}/layering_rules.txt ${CMAKE_SOURCE_DIR})

# The check itself, on a small tree whose wrong arrows are known: a lower unit including a higher one, a
# forbidden header, outside headers not declared, a sub-folder's unit including the folder above it (the
# battle's view and the battle screen), a screen including another screen, an undeclared public header, a
# declared cycle and one a grant closes.
add_test(NAME layering.catchesWrongArrows
  COMMAND include_check ${CMAKE_SOURCE_DIR}/tests/fixtures/layering/rules.txt
    ${CMAKE_SOURCE_DIR}/tests/fixtures/layering)
set_tests_properties(layering.catchesWrongArrows PROPERTIES PASS_REGULAR_EXPRESSION
  "^src/up/stray.h: a public header no module declares
src/low/a.cpp:4: includes src/up/public.h \\(up\\): low does not declare up
src/low/a.cpp:6: includes <jni.h>, which low may not use
src/low/a.cpp:11: includes \"SDL_image.h\" from outside the tree, which low does not declare
src/low/a.cpp:12: includes <SDL.h> from outside the tree, which low does not declare
src/nest/view/look.cpp:4: includes src/nest/screen.h \\(nest\\): nestview does not declare nest
screens/One.cpp:3: includes screens/Two.h \\(screens\\): screens files include no other file of screens
cycle among declared uses: loopa -> loopb -> loopa
cycle among declared uses: gra -> grb -> gra
17 files checked, 9 wrong arrows
$")
