list(APPEND _sources
  engine/src/sched/scheduler.cpp
  engine/src/sched/director.cpp
  engine/src/sched/render_view.cpp
)
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/sched/scheduler_test.cpp
  tests/engine/sched/director_test.cpp
  tests/engine/sched/transition_test.cpp
  tests/engine/sched/render_view_test.cpp
)
