# A waiting program that the setup tests copy under the launcher's names and
# start as "another running copy". Built beside the test executables.
add_executable(zv_test_sleeper ${CMAKE_SOURCE_DIR}/tests/backend/entry/Sleeper.cpp)
set_target_properties(zv_test_sleeper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
zv_warnings(zv_test_sleeper)
if(WIN32)
  target_link_options(zv_test_sleeper PRIVATE -mconsole)
  if(TARGET zv_win_tests)
    add_dependencies(zv_win_tests zv_test_sleeper)
  endif()
elseif(TARGET zv_backend_tests)
  add_dependencies(zv_backend_tests zv_test_sleeper)
endif()

# Writes a settings file through the build's profile as a second launcher
# process would (the profile tests run two at once, and kill it mid-write).
add_executable(zv_test_profile_writer ${CMAKE_SOURCE_DIR}/tests/backend/entry/ProfileWriter.cpp)
target_link_libraries(zv_test_profile_writer PRIVATE zv_core)
set_target_properties(zv_test_profile_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
zv_warnings(zv_test_profile_writer)
if(WIN32)
  target_link_options(zv_test_profile_writer PRIVATE -mconsole)
  if(TARGET zv_win_tests)
    add_dependencies(zv_win_tests zv_test_profile_writer)
  endif()
elseif(TARGET zv_backend_tests)
  add_dependencies(zv_backend_tests zv_test_profile_writer)
endif()
