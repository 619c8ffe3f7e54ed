list(APPEND _sources
  engine/src/host/application.cpp
  engine/src/host/demo_scene.cpp
  engine/src/host/host_platform.cpp
  engine/src/host/jni_helper.cpp
)
