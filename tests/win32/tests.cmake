# The window backend's tests (and the browser host's placement, and the
# program's pictures on screen) once more at 144 DPI (150 %) and 192 DPI
# (200 %), each in a prefix of its own.
if(WIN32 AND TARGET zv_win_tests)
  foreach(dpi 144 192)
    add_test(NAME win32.backend.dpi${dpi}
             COMMAND zv_win_tests --gtest_color=no --gtest_filter=WindowBackend.*:Controls.*:ProgramPicturesOnScreen.*:ApplicationIcon*:MonitorLayout.*:Monitors.*:BrowserHost.LivesInItsParentAndGivesBackEveryReference:BrowserHost.PagePointsAreInCssPixelsOnScaledDisplays:BrowserHost.RightButtonOverThePage*:BrowserHost.WithoutTheControl*)
    set_tests_properties(win32.backend.dpi${dpi} PROPERTIES LABELS wine TIMEOUT 900
      ENVIRONMENT "ZV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-dpi${dpi};ZV_WINE_DPI=${dpi};ZV_TEST_DPI=${dpi}")
  endforeach()
endif()

# The game window on its own (the login window's way of opening it), with the
# launcher's manifest and pictures, started by the game window's tests.
if(WIN32 AND TARGET zv_win_tests)
  add_executable(zv_game_window ${CMAKE_CURRENT_LIST_DIR}/entry/GameWindowMain.cpp ${ZV_APP_RESOURCES})
  target_link_libraries(zv_game_window PRIVATE zv_core)
  target_link_options(zv_game_window PRIVATE -mwindows -municode)
  zv_warnings(zv_game_window)
  add_dependencies(zv_win_tests zv_game_window)
  target_compile_definitions(zv_win_tests PRIVATE ZV_GAME_WINDOW_PROGRAM="$<TARGET_FILE:zv_game_window>")
endif()

# The game window's case on a desktop with a window manager and a taskbar
# (Xvfb, jwm, xcompmgr), where Wine's windows keep the state they are given.
if(WIN32 AND TARGET zv_win_tests)
  add_test(NAME win32.gamewindow
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/gtk/on_desktop.py ${CMAKE_SOURCE_DIR}/tools/wine-run
            $<TARGET_FILE:zv_win_tests> --gtest_color=no --gtest_filter=GameWindow.*)
  set_tests_properties(win32.gamewindow PROPERTIES LABELS wine TIMEOUT 300 ENVIRONMENT "ZV_WINDOW_MANAGER=jwm")
endif()

# The program installed by two starts from a downloads folder and removed by
# "/uninst", in a throw-away prefix and home (tests/win32/install_uninstall.sh).
if(WIN32 AND TARGET ZenqoVarkon)
  add_test(NAME win32.setup
    COMMAND xvfb-run -a -s "-screen 0 1366x768x24" ${CMAKE_SOURCE_DIR}/tests/win32/install_uninstall.sh
            $<TARGET_FILE:ZenqoVarkon> ${CMAKE_BINARY_DIR}/setup-run)
  set_tests_properties(win32.setup PROPERTIES LABELS wine TIMEOUT 400)
endif()

# The failure face of the login and game windows, started as a player starts
# them, with the page engine of Wine's browser control on (it renders nothing
# without its Gecko package, but the windows then host the control).
if(WIN32 AND TARGET zv_win_tests)
  target_link_libraries(zv_win_tests PRIVATE ws2_32)  # the tests' own small servers
  # On a desktop with a window manager, so that the pictures it keeps show
  # the maximised game window as a player sees it.
  add_test(NAME win32.failureface
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/gtk/on_desktop.py ${CMAKE_SOURCE_DIR}/tools/wine-run
            $<TARGET_FILE:zv_win_tests> --gtest_color=no --gtest_filter=*.AnUnreachable*)
  set_tests_properties(win32.failureface PROPERTIES LABELS wine TIMEOUT 300
    ENVIRONMENT "ZV_WINDOW_MANAGER=jwm;ZV_WINE_PAGE_ENGINE=1")
endif()

# An exception nobody catches ends the program with the C++ library's words,
# said by the launcher's own terminate handler (the library's would link its
# name demangler into the executable).
if(WIN32)
  add_executable(zv_terminate_probe ${CMAKE_CURRENT_LIST_DIR}/entry/TerminateProbeMain.cpp
                 ${CMAKE_SOURCE_DIR}/platform/win32/entry/TerminateHandler.cpp)
  zv_warnings(zv_terminate_probe)
  add_test(NAME win32.terminate COMMAND zv_terminate_probe)
  # The expression decides alone: the probe's exit code is abort()'s.
  set_tests_properties(win32.terminate PROPERTIES LABELS wine TIMEOUT 120
    PASS_REGULAR_EXPRESSION "terminate called after throwing an instance of 'St13runtime_error'\r?\n  what\\(\\):  the probe's own failure")
endif()

# The launcher's start-up as a probe program copied under the names the
# launcher's file has (tests/win32/BrowserEmulationStartTests.cpp), with the
# browser control's page engine on, so that the order of its loading shows.
if(WIN32 AND TARGET zv_win_tests)
  add_executable(zv_emulation_probe ${CMAKE_CURRENT_LIST_DIR}/entry/EmulationProbeMain.cpp)
  target_link_libraries(zv_emulation_probe PRIVATE zv_core)
  target_link_options(zv_emulation_probe PRIVATE -mwindows -municode)
  zv_warnings(zv_emulation_probe)
  add_dependencies(zv_win_tests zv_emulation_probe)
  target_compile_definitions(zv_win_tests PRIVATE ZV_EMULATION_PROBE_PROGRAM="$<TARGET_FILE:zv_emulation_probe>")
  add_test(NAME win32.emulation COMMAND zv_win_tests --gtest_color=no --gtest_filter=BrowserEmulationStart.*)
  set_tests_properties(win32.emulation PROPERTIES LABELS wine TIMEOUT 300 ENVIRONMENT "ZV_WINE_PAGE_ENGINE=1")
endif()
