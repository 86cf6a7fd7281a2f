# The demo platform (tools/demo) on its own: proxy form, redirects, recording
# of beacons and events, refusal of other hosts. Linux only, needs python3.
if(NOT WIN32)
  find_program(ZV_PYTHON3 python3)
  if(ZV_PYTHON3)
    add_test(NAME demo.platform
             COMMAND ${ZV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/demo/test_demo_platform.py)
    set_tests_properties(demo.platform PROPERTIES LABELS demo TIMEOUT 120)
  endif()
endif()
