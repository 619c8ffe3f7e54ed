list(APPEND GAME_SOURCES
  jni/desktop_entries.cpp
  jni/renderer_entries.cpp
  jni/bridge_natives.cpp
  jni/dump_state_entry.cpp
  jni/battle_entries.cpp
)
