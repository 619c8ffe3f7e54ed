# Benchmarks: not tests. Each area keeps its own fragment.
foreach(area render store scenes battle)
  include(bench/${area}/module.cmake OPTIONAL)
endforeach()
