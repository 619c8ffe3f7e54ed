# core: the node tree and scenes, the scheduler, actions, touch dispatch and the context that holds them.
td_engine_module(core
  USES base math
  HEADERS
    context.h node.h scene.h scheduler.h action.h action_interval.h action_instant.h action_ease.h
    action_manager.h touch.h touch_dispatcher.h back_key_handler.h visible_rect.h
  SOURCES
    core/context.cpp
    core/node.cpp
    core/node_timing.cpp
    core/scene.cpp
    core/scheduler.cpp
    core/action.cpp
    core/action_property.cpp
    core/action_composite.cpp
    core/action_instant.cpp
    core/action_ease.cpp
    core/action_manager.cpp
    core/touch_dispatcher.cpp
    core/visible_rect.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/core/node_test.cpp
  tests/engine/core/scheduler_test.cpp
  tests/engine/core/action_values_test.cpp
  tests/engine/core/action_timing_test.cpp
  tests/engine/core/action_manager_test.cpp
  tests/engine/core/steady_state_test.cpp
  tests/engine/core/touch_dispatcher_test.cpp
  tests/engine/core/visible_rect_test.cpp
)
