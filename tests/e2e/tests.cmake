# End-to-end tests of the Linux launcher: a private X desktop, the demo
# platform and xdotool (each case ends by itself; time limits inside).
if(NOT WIN32)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(case road tray pair quiet)
      add_test(NAME e2e.${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/launcher_road.py $<TARGET_FILE:ZenqoVarkon> ${case}
                --shots ${CMAKE_BINARY_DIR}/e2e-shots/${case})
      set_tests_properties(e2e.${case} PROPERTIES LABELS e2e TIMEOUT 400)
    endforeach()

    # Foreign pages, failing servers and dying engine processes.
    foreach(case foreign gamepage failure engine)
      add_test(NAME e2e.pages.${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/real_pages.py $<TARGET_FILE:ZenqoVarkon> ${case}
                --shots ${CMAKE_BINARY_DIR}/e2e-shots/pages-${case})
      set_tests_properties(e2e.pages.${case} PROPERTIES LABELS e2e TIMEOUT 400)
    endforeach()

    # Hostile pages: a foreign frame in the login and game pages, a busy page.
    foreach(case login game busy)
      add_test(NAME e2e.hostile.${case}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/hostile_pages.py $<TARGET_FILE:ZenqoVarkon> ${case}
                --shots ${CMAKE_BINARY_DIR}/e2e-shots/hostile-${case})
      set_tests_properties(e2e.hostile.${case} PROPERTIES LABELS e2e TIMEOUT 400)
    endforeach()

    # The launcher with the announcement worker on, the portal's feed and
    # short waits between fetches (the product's core; only the start differs).
    add_executable(zv_announce_launcher ${CMAKE_SOURCE_DIR}/tests/e2e/entry/AnnounceLauncherMain.cpp)
    target_link_libraries(zv_announce_launcher PRIVATE zv_core)
    zv_warnings(zv_announce_launcher)
    add_test(NAME e2e.announce
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/e2e/announce_popup.py
              $<TARGET_FILE:zv_announce_launcher> --shots ${CMAKE_BINARY_DIR}/e2e-shots/announce)
    set_tests_properties(e2e.announce PROPERTIES LABELS e2e TIMEOUT 120)
  endif()
  add_test(NAME e2e.nodisplay COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/no_display.sh $<TARGET_FILE:ZenqoVarkon>)
  set_tests_properties(e2e.nodisplay PROPERTIES LABELS e2e TIMEOUT 60)
endif()
