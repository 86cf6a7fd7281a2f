# End-to-end tests of the Linux launcher: a private X desktop, the demo
# platform and xdotool (each case ends by itself; time limits inside).
if(NOT WIN32)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(case road tray pair)
      add_test(NAME e2e.${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/launcher_road.py $<TARGET_FILE:ZenqoVarkon> ${case}
                --shots ${CMAKE_BINARY_DIR}/e2e-shots/${case})
      set_tests_properties(e2e.${case} PROPERTIES LABELS e2e TIMEOUT 400)
    endforeach()
  endif()
endif()
