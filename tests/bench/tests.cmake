# Micro-benchmarks of the hot paths (Google Benchmark). ./dev bench runs them in
# full; the test suite runs them once, briefly, so they keep building and working.
if(NOT WIN32)
  find_package(benchmark REQUIRED)
  zv_glob(ZV_MICRO_BENCH_SOURCES tests/bench)
  add_executable(zv_micro_bench ${ZV_MICRO_BENCH_SOURCES})
  target_link_libraries(zv_micro_bench PRIVATE zv_core benchmark::benchmark)
  target_include_directories(zv_micro_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  zv_warnings(zv_micro_bench)
  # The engine alone, the floor ./dev bench sets the launcher's figures against.
  add_executable(zv_bare_engine_view ${CMAKE_SOURCE_DIR}/tests/bench/entry/BareEngineView.cpp)
  target_link_libraries(zv_bare_engine_view PRIVATE zv_core)
  zv_warnings(zv_bare_engine_view)
  add_test(NAME bench.micro COMMAND zv_micro_bench --benchmark_min_time=0.01)
  set_tests_properties(bench.micro PROPERTIES LABELS bench TIMEOUT 300)
endif()
