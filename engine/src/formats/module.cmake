list(APPEND _sources
  engine/src/formats/plist_reader.cpp
  engine/src/formats/plist_guard.cpp
  engine/src/formats/plist_geometry.cpp
  engine/src/formats/pvr_reader.cpp
  engine/src/formats/tmx_data.cpp
  engine/src/formats/tmx_reader.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/formats/value_test.cpp
  tests/engine/formats/plist_test.cpp
  tests/engine/formats/plist_hostile_test.cpp
  tests/engine/formats/pvr_test.cpp
  tests/engine/formats/tmx_test.cpp
)
