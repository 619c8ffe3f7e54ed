# services: the settings store (SQLite), notifications, the device language, audio, HTTP and the asset
# updater; results come back on the main loop through the scheduler.
td_engine_module(services
  USES base math core
  LIBS SQLite::SQLite3 CURL::libcurl PkgConfig::LIBZIP PkgConfig::SDL2_CORE PkgConfig::SDL2_MIXER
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
    services/audio/stderr_capture.cpp
    services/audio/audio_device.cpp
    services/audio/audio_engine.cpp
    services/net/curl_transfer.cpp
    services/net/http_request.cpp
    services/net/network_jobs.cpp
    services/net/http_client.cpp
    services/net/zip_extract.cpp
    services/net/asset_updater.cpp
)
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
)
