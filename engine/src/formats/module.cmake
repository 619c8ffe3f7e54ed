# formats: bytes in, data out (property lists, PVR textures, TMX maps).
td_engine_module(formats
  USES base math
  LIBS PkgConfig::PLIST PkgConfig::PUGIXML ZLIB::ZLIB
  HEADERS plist.h pvr.h tmx.h
  SOURCES
    formats/plist_reader.cpp
    formats/plist_guard.cpp
    formats/plist_geometry.cpp
    formats/pvr_reader.cpp
    formats/tmx_data.cpp
    formats/tmx_reader.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/formats/value_test.cpp
  tests/engine/formats/plist_test.cpp
  tests/engine/formats/plist_hostile_test.cpp
  tests/engine/formats/pvr_test.cpp
  tests/engine/formats/tmx_test.cpp
)
