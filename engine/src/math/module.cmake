# math: points, sizes, rectangles, affine transforms and colours.
td_engine_module(math
  HEADERS geometry.h color.h
  SOURCES math/affine_transform.cpp
)
