# app: the director (scene stack and frame), the rendering view, the fade transition, the application
# object, the host platform, host calls and the demo scene.
td_engine_module(app
  USES base math formats core gfx assets nodes scenefile services
  LIBS PkgConfig::SDL2_CORE
  HEADERS director.h render_view.h transition.h application.h host_platform.h jni_helper.h host_call.h
    demo_scene.h
  SOURCES
    app/director.cpp
    app/render_view.cpp
    app/transition.cpp
    app/application.cpp
    app/step_clock.cpp
    app/host_platform.cpp
    app/window_events.cpp
    app/jni_helper.cpp
    app/host_call.cpp
    app/demo_scene.cpp
)
target_include_directories(eng_app PRIVATE ${JNI_INCLUDE_DIRS})
list(APPEND ENGINE_TEST_SOURCES
  tests/engine/app/director_test.cpp
  tests/engine/app/step_clock_test.cpp
  tests/engine/app/transition_test.cpp
  tests/engine/app/render_view_test.cpp
  tests/engine/app/headless_frame_test.cpp
  tests/engine/app/host_call_test.cpp
)
