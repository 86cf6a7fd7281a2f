# The GTK backend's tests need a display: the same test binary runs its GTK
# cases under xvfb-run (without a display they skip).
if(NOT WIN32 AND TARGET zv_backend_tests)
  find_program(ZV_XVFB_RUN xvfb-run)
  if(ZV_XVFB_RUN)
    set(home ${CMAKE_BINARY_DIR}/gtk-test-home)
    add_test(NAME gtk.display
      COMMAND ${ZV_XVFB_RUN} -a -s "-screen 0 1366x768x24" $<TARGET_FILE:zv_backend_tests>
              --gtest_filter=Gtk*:WebKit* --gtest_color=no)
    set_tests_properties(gtk.display PROPERTIES LABELS gtk TIMEOUT 300
      ENVIRONMENT "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_CONFIG_HOME=${home}/config;WEBKIT_DISABLE_COMPOSITING_MODE=1;NO_AT_BRIDGE=1;http_proxy=;HTTP_PROXY=")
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
