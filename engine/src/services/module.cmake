# services: the settings store (SQLite), notifications, the device language, audio, HTTP and the asset
# updater; results come back on the main loop through the scheduler.
td_engine_module(services
  USES base math core
  LIBS SQLite::SQLite3 PkgConfig::SDL2_CORE Threads::Threads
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
    services/audio/mixer_library.cpp
    services/audio/decoder_libraries.cpp
    services/audio/stderr_capture.cpp
    services/audio/audio_device.cpp
    services/audio/effect_decoder.cpp
    services/audio/audio_engine.cpp
    services/net/curl_library.cpp
    services/net/curl_transfer.cpp
    services/net/http_request.cpp
    services/net/network_jobs.cpp
    services/net/http_client.cpp
    services/net/zip_library.cpp
    services/net/zip_extract.cpp
    services/net/asset_updater.cpp
)
# libcurl, libzip, SDL_mixer and the sound decoders are opened when first used (base/lazy_library.h): their
# headers only here, and the file names to open taken from the libraries the build found.
target_include_directories(eng_services PRIVATE
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::SDL2_MIXER,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::LIBZIP,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::MPG123,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:PkgConfig::VORBISFILE,INTERFACE_INCLUDE_DIRECTORIES>)
td_lazy_library(services/net/curl_library.cpp TD_CURL_SONAME curl libcurl.so.4)
td_lazy_library(services/net/zip_library.cpp TD_ZIP_SONAME zip libzip.so.4)
td_lazy_library(services/audio/mixer_library.cpp TD_MIXER_SONAME SDL2_mixer libSDL2_mixer-2.0.so.0)
td_lazy_library(services/audio/decoder_libraries.cpp TD_MPG123_SONAME mpg123 libmpg123.so.0)
td_lazy_library(services/audio/decoder_libraries.cpp TD_VORBISFILE_SONAME vorbisfile libvorbisfile.so.3)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/services/settings_text_test.cpp
  tests/engine/services/settings_store_test.cpp
  tests/engine/services/settings_wal_test.cpp
  tests/engine/services/settings_read_only_test.cpp
  tests/engine/services/notification_center_test.cpp
  tests/engine/services/language_test.cpp
  tests/engine/services/audio_engine_test.cpp
  tests/engine/services/stderr_capture_test.cpp
  tests/engine/services/http_client_test.cpp
  tests/engine/services/asset_updater_test.cpp
  tests/engine/services/quoted_names_test.cpp
)
