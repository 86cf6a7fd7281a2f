# The player's journeys on each build (tests/journeys/journeys.py): the real
# program against a loopback download host serving releases made by
# tools/release/make-release from the release tier's programs and keys: an
# older version signed by key a whose programs trust keys a and b (the release
# ahead of a key change), and a newer version signed by key a and again by key
# b. The releases are made once for those programs and kept in the build
# folder; the Windows journeys run in a throw-away Wine prefix of their own
# there, in a network namespace of their own (unshare) where the download host
# is the loopback address.
#
# The release tier (tests/release/tests.cmake) defines the keys, the versions
# and the newer programs; this part is read after it, at the end of the folder.
function(zv_add_journeys)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND OR NOT TARGET zv_release_new_launcher OR NOT TARGET zv_release_check_a)
    return()
  endif()
  set(keys ${CMAKE_BINARY_DIR}/tests/release-keys)
  # The older program of the journeys: this build's version, trusting key a and
  # the next key b; and a release checker trusting the same keys, for the newer
  # release signed by b.
  set(old ${CMAKE_BINARY_DIR}/variants/journeys-old)
  if(WIN32)
    set(ZV_UPDATE_PUBLISHER "${zv_pin_a},${zv_pin_b}")
    zv_write_identity(${old} ${ZV_RELEASE_TEST_OLD})
    file(CONFIGURE OUTPUT ${old}/ZenqoVarkon.rc CONTENT "${ZV_APP_RC_TEXT}")
    zv_add_variant(zv_journeys_old_launcher ${old} ${ZV_ENTRY_SOURCES} ${old}/ZenqoVarkon.rc)
    target_link_options(zv_journeys_old_launcher PRIVATE -mwindows -municode)
    set(side windows)
    set(name win32.journeys)
    set(labels "wine;journeys")
  else()
    foreach(who a b)
      execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/sign-update public ${keys}/linux-${who}.key
                      OUTPUT_VARIABLE zv_public_${who} OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    set(ZV_UPDATE_PUBLIC_KEY "${zv_public_a},${zv_public_b}")
    zv_write_identity(${old} ${ZV_RELEASE_TEST_OLD})
    zv_add_variant(zv_journeys_old_launcher ${old} ${ZV_ENTRY_SOURCES})
    set(side linux)
    set(name e2e.journeys)
    set(labels "e2e;journeys")
  endif()
  zv_add_release_check(zv_journeys_check_ab ${old})
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/journeys/journeys.py --side ${side}
            --old $<TARGET_FILE:zv_journeys_old_launcher> --new $<TARGET_FILE:zv_release_new_launcher>
            --checker $<TARGET_FILE:zv_release_check_a> --checker-ab $<TARGET_FILE:zv_journeys_check_ab>
            --keys ${keys}
            --old-version ${ZV_RELEASE_TEST_OLD} --new-version ${ZV_RELEASE_TEST_NEW}
            --download-host ${ZV_DOWNLOAD_HOST} --cache ${CMAKE_BINARY_DIR}/journeys)
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 900)
endfunction()
cmake_language(DEFER CALL zv_add_journeys)
