# The player's journeys on each build (tests/journeys/journeys.py): the real
# program against a loopback download host serving releases made by
# tools/release/make-release from the release tier's programs and keys (an
# older and a newer version, both trusting key a). The releases are made once
# for those programs and kept in the build folder; the Windows journeys run in
# a throw-away Wine prefix of their own there, in a network namespace of their
# own (unshare) where the download host is the loopback address.
#
# The release tier (tests/release/tests.cmake) defines the keys, the versions
# and the newer programs; this part is read after it, at the end of the folder.
function(zv_add_journeys)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND OR NOT TARGET zv_release_new_launcher OR NOT TARGET zv_release_check_a)
    return()
  endif()
  set(keys ${CMAKE_BINARY_DIR}/tests/release-keys)
  if(WIN32)
    # The older program of the Windows journeys: this build's version, trusting key a.
    set(old ${CMAKE_BINARY_DIR}/variants/journeys-old)
    set(ZV_UPDATE_PUBLISHER ${zv_pin_a})
    zv_write_identity(${old} ${ZV_RELEASE_TEST_OLD})
    file(CONFIGURE OUTPUT ${old}/ZenqoVarkon.rc CONTENT "${ZV_APP_RC_TEXT}")
    zv_add_variant(zv_journeys_old_launcher ${old} ${ZV_ENTRY_SOURCES} ${old}/ZenqoVarkon.rc)
    target_link_options(zv_journeys_old_launcher PRIVATE -mwindows -municode)
    set(side windows)
    set(old_program zv_journeys_old_launcher)
    set(name win32.journeys)
    set(labels "wine;journeys")
  else()
    set(side linux)
    set(old_program zv_release_old_launcher)
    set(name e2e.journeys)
    set(labels "e2e;journeys")
  endif()
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/journeys/journeys.py --side ${side}
            --old $<TARGET_FILE:${old_program}> --new $<TARGET_FILE:zv_release_new_launcher>
            --checker $<TARGET_FILE:zv_release_check_a> --keys ${keys}
            --old-version ${ZV_RELEASE_TEST_OLD} --new-version ${ZV_RELEASE_TEST_NEW}
            --download-host ${ZV_DOWNLOAD_HOST} --cache ${CMAKE_BINARY_DIR}/journeys)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 900)
endfunction()
cmake_language(DEFER CALL zv_add_journeys)
