# A release made by tools/release/make-release and taken by a launcher of the
# previous version. Throw-away keys are made once per build folder (never in
# the tree); the old and the new launcher and the checker are programs of the
# core with those keys pinned and their own version, so only their system
# services are compiled again (a full release build would be too slow here).
set(zv_release_keys ${CMAKE_BINARY_DIR}/tests/release-keys)
file(MAKE_DIRECTORY ${zv_release_keys})

# The version after this build's: a.b.c.(d+1).
string(REGEX MATCH "^(.*)\\.([0-9]+)$" zv_unused ${ZV_VERSION})
math(EXPR zv_next_last "${CMAKE_MATCH_2} + 1")
set(ZV_RELEASE_TEST_OLD ${ZV_VERSION})
set(ZV_RELEASE_TEST_NEW ${CMAKE_MATCH_1}.${zv_next_last})

if(NOT WIN32)
  foreach(who a b)
    if(NOT EXISTS ${zv_release_keys}/linux-${who}.key)
      execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/sign-update new-key ${zv_release_keys}/linux-${who}.key
                      OUTPUT_QUIET RESULT_VARIABLE made)
      if(NOT made EQUAL 0)
        message(FATAL_ERROR "tools/sign-update could not make the release test keys (python3-nacl missing?)")
      endif()
    endif()
  endforeach()
  block()  # both launchers trust key a
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/sign-update public ${zv_release_keys}/linux-a.key
                    OUTPUT_VARIABLE ZV_UPDATE_PUBLIC_KEY OUTPUT_STRIP_TRAILING_WHITESPACE)
    zv_write_identity(${CMAKE_BINARY_DIR}/variants/release-old ${ZV_RELEASE_TEST_OLD})
    zv_write_identity(${CMAKE_BINARY_DIR}/variants/release-new ${ZV_RELEASE_TEST_NEW})
  endblock()
  zv_add_variant(zv_release_old_launcher ${CMAKE_BINARY_DIR}/variants/release-old ${ZV_ENTRY_SOURCES})
  zv_add_variant(zv_release_new_launcher ${CMAKE_BINARY_DIR}/variants/release-new ${ZV_ENTRY_SOURCES})
  zv_add_release_check(zv_release_check_a ${CMAKE_BINARY_DIR}/variants/release-new)

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e.release
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/release/release_update.py
              --old $<TARGET_FILE:zv_release_old_launcher> --new $<TARGET_FILE:zv_release_new_launcher>
              --checker $<TARGET_FILE:zv_release_check_a> --keys ${zv_release_keys}
              --old-version ${ZV_RELEASE_TEST_OLD} --new-version ${ZV_RELEASE_TEST_NEW}
              --shots ${CMAKE_BINARY_DIR}/e2e-shots/release)
    set_tests_properties(e2e.release PROPERTIES LABELS e2e TIMEOUT 300)
  endif()
endif()
