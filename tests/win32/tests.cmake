# The window backend's tests (and the browser host's placement) once more at 144 DPI (150 %), in a prefix of their own.
if(WIN32 AND TARGET zv_win_tests)
  add_test(NAME win32.backend.dpi144
           COMMAND zv_win_tests --gtest_color=no --gtest_filter=WindowBackend.*:Controls.*:BrowserHost.LivesInItsParentAndGivesBackEveryReference:BrowserHost.WithoutTheControl*)
  set_tests_properties(win32.backend.dpi144 PROPERTIES LABELS wine TIMEOUT 900
    ENVIRONMENT "ZV_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-dpi144;ZV_WINE_DPI=144;ZV_TEST_DPI=144")
endif()
