list(APPEND _sources
  engine/src/math/affine_transform.cpp
)
