list(APPEND GAME_SOURCES
  jni/desktop_entries.cpp
)
