# The announcement worker's start and stop races under ThreadSanitizer (Linux
# only): the worker, its schedule tests and the race tests, built with
# -fsanitize=thread into a binary of their own.
if(NOT WIN32)
  file(GLOB tsan_logic CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/common/*.cpp ${CMAKE_SOURCE_DIR}/announce/*.cpp)
  add_executable(zv_tsan_tests
    ${tsan_logic}
    ${ZV_BACKEND_FACTS}
    ${CMAKE_SOURCE_DIR}/platform/gtk/XmlParserLibxml.cpp
    ${CMAKE_SOURCE_DIR}/tests/unit/PopupManagerTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/tsan/PopupManagerRaceTests.cpp)
  target_include_directories(zv_tsan_tests PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(zv_tsan_tests PRIVATE -fsanitize=thread -g -O1)
  target_link_options(zv_tsan_tests PRIVATE -fsanitize=thread)
  target_link_libraries(zv_tsan_tests PRIVATE ${ZV_GTEST} ${ZV_GTEST_MAIN} PkgConfig::ZV_XML Threads::Threads)
  zv_warnings(zv_tsan_tests)
  add_test(NAME tsan.popup_manager COMMAND zv_tsan_tests --gtest_color=no)
  set_tests_properties(tsan.popup_manager PROPERTIES LABELS sanitizer TIMEOUT 600
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()
