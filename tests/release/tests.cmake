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

# Key c is pinned by no program: the journeys' release signed by a key nobody trusts.
if(NOT WIN32)
  foreach(who a b c)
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
  # The update tier serves the new launcher as the newer program, this build's as the older.
  if(TARGET zv_backend_tests)
    add_dependencies(zv_backend_tests zv_release_new_launcher)
    target_compile_definitions(zv_backend_tests PRIVATE ZV_NEWER_PROGRAM="$<TARGET_FILE:zv_release_new_launcher>")
  endif()

  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME e2e.release
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/release/release_update.py
              --old $<TARGET_FILE:zv_release_old_launcher> --new $<TARGET_FILE:zv_release_new_launcher>
              --checker $<TARGET_FILE:zv_release_check_a> --keys ${zv_release_keys}
              --old-version ${ZV_RELEASE_TEST_OLD} --new-version ${ZV_RELEASE_TEST_NEW}
              --shots ${CMAKE_BINARY_DIR}/e2e-shots/release)
    set_tests_properties(e2e.release PROPERTIES LABELS e2e TIMEOUT 300)
    # The README's "Shipping it" run literally on throw-away keys, both
    # programs built and signed, a Linux player in Xvfb and a Windows player
    # under Wine updating themselves: the releases' build folders (one per
    # system) stay under readme-shipping/ between runs, and compile through
    # this build's compiler launcher (ccache).
    add_test(NAME e2e.readme_shipping
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/release/readme_shipping.py
              --work ${CMAKE_BINARY_DIR}/readme-shipping --shots ${CMAKE_BINARY_DIR}/e2e-shots/readme-shipping
              "--compiler-launcher=${CMAKE_CXX_COMPILER_LAUNCHER}")
    set_tests_properties(e2e.readme_shipping PROPERTIES LABELS e2e TIMEOUT 1800)
    # The settings as the README writes them, right after the version and
    # without "--": they reach the tool's own check (which refuses this one)
    # instead of stopping the argument parser.
    add_test(NAME release.settings_as_written
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/release/make-release 1.2.0.1
              -DZV_DOWNLOAD_HOST=download.example.com -DZV_VERSION=9.9.9.9)
    set_tests_properties(release.settings_as_written PROPERTIES
      PASS_REGULAR_EXPRESSION "refused: not a build setting for a release: -DZV_VERSION=9.9.9.9"
      FAIL_REGULAR_EXPRESSION "unrecognized arguments")
  endif()
endif()

# Windows: the new launcher laid out and signed by the release tool with
# certificate a; the update case of the Windows tier (under Wine) takes it
# with a pinned to a, and refuses the same release signed by b.
if(WIN32 AND TARGET zv_win_tests)
  find_program(ZV_OPENSSL openssl)
  find_program(ZV_OSSLSIGNCODE osslsigncode)
  if(ZV_OPENSSL AND ZV_OSSLSIGNCODE)
    foreach(who a b c)
      if(NOT EXISTS ${zv_release_keys}/win-${who}.crt)
        execute_process(COMMAND ${ZV_OPENSSL} req -x509 -newkey rsa:2048 -nodes -days 3650
                                -subj "/CN=Zenqo Release Test ${who}" -keyout ${zv_release_keys}/win-${who}.key
                                -out ${zv_release_keys}/win-${who}.crt OUTPUT_QUIET ERROR_QUIET)
        execute_process(COMMAND ${ZV_OPENSSL} x509 -in ${zv_release_keys}/win-${who}.crt -outform DER
                                -out ${zv_release_keys}/win-${who}.der)
      endif()
    endforeach()
    # The key pins of a and b: SHA-256 of their SubjectPublicKeyInfo.
    foreach(who a b)
      execute_process(COMMAND ${ZV_OPENSSL} x509 -in ${zv_release_keys}/win-${who}.crt -noout -pubkey
                      COMMAND ${ZV_OPENSSL} pkey -pubin -outform DER
                      COMMAND ${ZV_OPENSSL} dgst -sha256 -r
                      OUTPUT_VARIABLE zv_pin_line OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(REGEX REPLACE " .*" "" zv_pin_${who} "${zv_pin_line}")
    endforeach()
    set(zv_new ${CMAKE_BINARY_DIR}/variants/release-new)
    block()
      set(ZV_UPDATE_PUBLISHER ${zv_pin_a})
      zv_write_identity(${zv_new} ${ZV_RELEASE_TEST_NEW})
    endblock()
    file(CONFIGURE OUTPUT ${zv_new}/ZenqoVarkon.rc CONTENT "${ZV_APP_RC_TEXT}")
    zv_add_variant(zv_release_new_launcher ${zv_new} ${ZV_ENTRY_SOURCES} ${zv_new}/ZenqoVarkon.rc)
    target_link_options(zv_release_new_launcher PRIVATE -mwindows -municode)
    zv_add_release_check(zv_release_check_a ${zv_new})
    add_dependencies(zv_win_tests zv_release_new_launcher zv_release_check_a)
    add_test(NAME win32.release
      COMMAND ${CMAKE_SOURCE_DIR}/tests/release/with-release.sh ${zv_release_keys}
              $<TARGET_FILE:zv_release_new_launcher> $<TARGET_FILE:zv_release_check_a>
              ${ZV_RELEASE_TEST_OLD} ${ZV_RELEASE_TEST_NEW} ${zv_pin_a} $<TARGET_FILE:ZenqoVarkon>
              ${CMAKE_SOURCE_DIR}/tools/wine-run $<TARGET_FILE:zv_win_tests> --gtest_filter=TWinRelease* --gtest_color=no)
    set_tests_properties(win32.release PROPERTIES LABELS wine TIMEOUT 400)
  endif()
endif()
