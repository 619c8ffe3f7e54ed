list(APPEND _sources
  engine/src/store/settings_text.cpp
  engine/src/store/settings_db.cpp
  engine/src/store/settings_store.cpp
  engine/src/store/notification_center.cpp
  engine/src/store/language.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/store/settings_text_test.cpp
  tests/engine/store/settings_store_test.cpp
  tests/engine/store/settings_read_only_test.cpp
  tests/engine/store/notification_center_test.cpp
  tests/engine/store/language_test.cpp
)
