# Small programs built beside the test executables and started by the tests:
#   zv_test_sleeper         only waits; the setup tests copy it under the
#                           launcher's names and start it as "another running copy"
#   zv_test_profile_writer  writes a settings file through the build's profile
#                           as a second launcher process would (the profile
#                           tests run two at once, and kill it mid-write)
function(zv_test_program name source)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/backend/entry/${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  zv_warnings(${name})
  if(WIN32)
    target_link_options(${name} PRIVATE -mconsole)
    if(TARGET zv_win_tests)
      add_dependencies(zv_win_tests ${name})
    endif()
  elseif(TARGET zv_backend_tests)
    add_dependencies(zv_backend_tests ${name})
  endif()
endfunction()

zv_test_program(zv_test_sleeper Sleeper.cpp)
zv_test_program(zv_test_profile_writer ProfileWriter.cpp zv_core)
