list(APPEND _sources
  engine/src/net/curl_transfer.cpp
  engine/src/net/http_request.cpp
  engine/src/net/http_client.cpp
  engine/src/net/zip_extract.cpp
  engine/src/net/asset_updater.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/net/http_client_test.cpp
  tests/engine/net/asset_updater_test.cpp
)

