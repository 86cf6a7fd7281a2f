# The update tests' helpers: the loopback download server (update_server.py),
# a probe program for the hand-over between two real processes, and on
# Windows a run of the update cases with the server and signed executables.
if(TARGET zv_win_tests OR TARGET zv_backend_tests)
  add_executable(zv_handover_probe ${CMAKE_SOURCE_DIR}/tests/update/entry/HandOverProbe.cpp)
  target_link_libraries(zv_handover_probe PRIVATE zv_core)
  zv_warnings(zv_handover_probe)
  foreach(t zv_win_tests zv_backend_tests)
    if(TARGET ${t})
      add_dependencies(${t} zv_handover_probe)
      target_compile_definitions(${t} PRIVATE ZV_HANDOVER_PROBE="$<TARGET_FILE:zv_handover_probe>")
    endif()
  endforeach()
endif()

if(WIN32 AND TARGET zv_win_tests)
  add_test(NAME win32.update
    COMMAND ${CMAKE_SOURCE_DIR}/tests/update/with-update-server.sh $<TARGET_FILE:ZenqoVarkon>
            ${CMAKE_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:zv_win_tests> --gtest_filter=TWinUpdate* --gtest_color=no)
  set_tests_properties(win32.update PROPERTIES LABELS wine TIMEOUT 120)
endif()
