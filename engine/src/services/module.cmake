# services: the settings store (SQLite), notifications, the device language, audio, HTTP and the asset
# updater; results come back on the main loop through the scheduler.
td_engine_module(services
  USES base math core
  LIBS SQLite::SQLite3 PkgConfig::LIBZIP PkgConfig::SDL2_CORE PkgConfig::MPG123 PkgConfig::VORBISFILE
    Threads::Threads
  HEADERS
    settings_store.h notification_center.h language.h audio_engine.h http_client.h http_request.h
    http_response.h asset_updater.h network_jobs.h
  SOURCES
    services/store/settings_text.cpp
    services/store/wal_check.cpp
    services/store/settings_db.cpp
    services/store/settings_store.cpp
    services/notification_center.cpp
    services/language.cpp
    services/lazy_library.cpp
    services/audio/mixer_library.cpp
    services/audio/stderr_capture.cpp
    services/audio/audio_device.cpp
    services/audio/effect_decoder.cpp
    services/audio/audio_engine.cpp
    services/net/curl_library.cpp
    services/net/curl_transfer.cpp
    services/net/http_request.cpp
    services/net/network_jobs.cpp
    services/net/http_client.cpp
    services/net/zip_extract.cpp
    services/net/asset_updater.cpp
)
# libcurl and SDL_mixer are opened when first used (services/lazy_library.h): their headers only here, and
# the file names to open taken from the libraries the build found.
target_include_directories(eng_services PRIVATE
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::SDL2_MIXER,INTERFACE_INCLUDE_DIRECTORIES>)
function(td_soname var library fallback)
  set(soname "")
  if(EXISTS "${library}")
    file(READ_ELF "${library}" SONAME soname)
  endif()
  if(NOT soname)
    set(soname "${fallback}")
  endif()
  set(${var} "${soname}" PARENT_SCOPE)
endfunction()
find_library(TD_MIXER_LIBRARY SDL2_mixer HINTS ${SDL2_MIXER_LIBRARY_DIRS})
td_soname(_curl_soname "${CURL_LIBRARY_RELEASE}" libcurl.so.4)
td_soname(_mixer_soname "${TD_MIXER_LIBRARY}" libSDL2_mixer-2.0.so.0)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/src/services/net/curl_library.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TD_CURL_SONAME="${_curl_soname}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/engine/src/services/audio/mixer_library.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS TD_MIXER_SONAME="${_mixer_soname}")
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/services/settings_text_test.cpp
  tests/engine/services/settings_store_test.cpp
  tests/engine/services/settings_wal_test.cpp
  tests/engine/services/settings_read_only_test.cpp
  tests/engine/services/notification_center_test.cpp
  tests/engine/services/language_test.cpp
  tests/engine/services/audio_engine_test.cpp
  tests/engine/services/lazy_library_test.cpp
  tests/engine/services/stderr_capture_test.cpp
  tests/engine/services/http_client_test.cpp
  tests/engine/services/asset_updater_test.cpp
  tests/engine/services/quoted_names_test.cpp
)
