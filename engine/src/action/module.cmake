list(APPEND _sources
  engine/src/action/action.cpp
  engine/src/action/action_property.cpp
  engine/src/action/action_composite.cpp
  engine/src/action/action_instant.cpp
  engine/src/action/action_ease.cpp
  engine/src/action/action_manager.cpp
  engine/src/action/transition.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/action/action_values_test.cpp
  tests/engine/action/action_timing_test.cpp
  tests/engine/action/action_manager_test.cpp
)
