# Benchmarks: not tests. Each area keeps its own fragment.
foreach(area render store scenes battle promo)
  include(bench/${area}/module.cmake OPTIONAL)
endforeach()
