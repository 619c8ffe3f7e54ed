# base: the log, libraries opened on first use, reference counting and its helpers, values, handlers, file search paths.
td_engine_module(base
  HEADERS log.h ref.h ref_ptr.h ref_vector.h autorelease_pool.h value.h handler.h file_utils.h
  SOURCES base/log.cpp base/ref.cpp base/value.cpp base/file_utils.cpp base/lazy_library.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/base/ref_test.cpp
  tests/engine/base/log_test.cpp
  tests/engine/base/file_utils_test.cpp
  tests/engine/base/printable_test.cpp
  tests/engine/base/lazy_library_test.cpp
)
