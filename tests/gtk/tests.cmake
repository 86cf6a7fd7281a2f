# The GTK backend's tests that need a display (ZV_DISPLAY_TESTS, set where the
# backend's binary is registered): the same test binary runs them under
# xvfb-run, and only here.
if(NOT WIN32 AND TARGET zv_backend_tests)
  find_program(ZV_XVFB_RUN xvfb-run)
  if(ZV_XVFB_RUN)
    set(home ${CMAKE_BINARY_DIR}/gtk-test-home)
    add_test(NAME gtk.display
      COMMAND ${ZV_XVFB_RUN} -a -s "-screen 0 1366x768x24" $<TARGET_FILE:zv_backend_tests>
              --gtest_filter=${ZV_DISPLAY_TESTS} --gtest_color=no)
    set_tests_properties(gtk.display PROPERTIES LABELS gtk TIMEOUT 300
      ENVIRONMENT "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_CONFIG_HOME=${home}/config;WEBKIT_DISABLE_COMPOSITING_MODE=1;NO_AT_BRIDGE=1;http_proxy=;HTTP_PROXY=")
    # The pictures again at a display scale of 2 (a screen big enough for the
    # login window at twice its size): the drawings for that scale, nothing moved.
    set(home ${CMAKE_BINARY_DIR}/gtk-scale2-home)
    add_test(NAME gtk.display.scale2
      COMMAND ${ZV_XVFB_RUN} -a -s "-screen 0 2732x1536x24" $<TARGET_FILE:zv_backend_tests>
              --gtest_filter=GtkDensity* --gtest_color=no)
    set_tests_properties(gtk.display.scale2 PROPERTIES LABELS gtk TIMEOUT 120
      ENVIRONMENT "GDK_SCALE=2;HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_CONFIG_HOME=${home}/config;NO_AT_BRIDGE=1")
  endif()
  # Windows shown again on a desktop with a window manager and a compositor.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    set(home ${CMAKE_BINARY_DIR}/gtk-composited-home)
    add_test(NAME gtk.composited
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/gtk/on_desktop.py
              $<TARGET_FILE:zv_backend_tests> --gtest_filter=GtkReshow* --gtest_color=no)
    set_tests_properties(gtk.composited PROPERTIES LABELS gtk TIMEOUT 120
      ENVIRONMENT "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_CONFIG_HOME=${home}/config;NO_AT_BRIDGE=1")
  endif()
endif()
