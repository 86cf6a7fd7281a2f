# Hosts of the platform and other build settings. The defaults live under the
# reserved .test domain; a real build passes its own values, for example
#   cmake --preset windows -DZV_GAME_DOMAIN=example.com ...
set(ZV_GAME_DOMAIN     "zenqo.test"          CACHE STRING "Platform web domain; the game site is vk.<domain>")
set(ZV_PAY_HOST        "pay.zenqo.test"      CACHE STRING "Payment host")
set(ZV_FORUM_HOST      "bbs.zenqo.test"      CACHE STRING "Forum host")
set(ZV_PORTAL_HOST     "www.zenqo.test"      CACHE STRING "Portal host (customer service page)")
set(ZV_DOWNLOAD_HOST   "download.zenqo.test" CACHE STRING "Download server host (version document, updates)")
set(ZV_ANNOUNCEMENT_FEED_URL "" CACHE STRING "Address of the announcement feed (empty: none)")
option(ZV_ANNOUNCEMENTS_ENABLED "Run the announcement worker" OFF)
# Ed25519 public keys (64 hex digits each, comma-separated) that Linux update
# downloads may be signed with: the current key, and the next one ahead of a
# key change. Empty: every update is refused.
set(ZV_UPDATE_PUBLIC_KEY "" CACHE STRING "Hex Ed25519 public keys trusted for updates (Linux), comma-separated")
# Key pins of Windows updates: SHA-256 of the signing certificate's
# SubjectPublicKeyInfo (DER), 64 hex digits each, comma-separated (blanks and
# colons between the digits allowed); a renewed certificate with the same key
# keeps passing, and the next key may be listed ahead of a key change. Empty:
# the key of the running program's own signing certificate; an unsigned
# program with no pin refuses every update.
set(ZV_UPDATE_PUBLISHER "" CACHE STRING "SHA-256 pins of the public keys Windows updates must be signed with")
string(REPEAT "[0-9A-Fa-f]" 64 zv_hex64)   # CMake's expressions know no {64}
foreach(zv_pins_setting ZV_UPDATE_PUBLISHER ZV_UPDATE_PUBLIC_KEY)
  string(REGEX REPLACE "[ \t:]" "" zv_pin_digits "${${zv_pins_setting}}")
  if(NOT zv_pin_digits STREQUAL "" AND NOT zv_pin_digits MATCHES "^${zv_hex64}(,${zv_hex64})*$")
    message(FATAL_ERROR "${zv_pins_setting}: each key must be 64 hexadecimal digits, separated by commas")
  endif()
endforeach()
# The program's file version, a.b.c.d (each 0..65535): the Windows version
# resource and the Linux build constant. Releases set their own (./dev release).
set(ZV_VERSION "${PROJECT_VERSION}" CACHE STRING "File version of the program, a.b.c.d")
if(NOT ZV_VERSION MATCHES "^(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)\\.(0|[1-9][0-9]*)$")
  message(FATAL_ERROR "ZV_VERSION must be four numbers a.b.c.d, not '${ZV_VERSION}'")
endif()
foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  if(part GREATER 65535)
    message(FATAL_ERROR "ZV_VERSION: each number is at most 65535, not ${part}")
  endif()
endforeach()
option(ZV_BUILD_TESTS "Build the tests" ON)
option(ZV_SANITIZERS "Also build the unit tests with AddressSanitizer and UBSan" OFF)

if(ZV_ANNOUNCEMENTS_ENABLED)
  set(ZV_ANNOUNCEMENTS_ENABLED_VALUE true)
else()
  set(ZV_ANNOUNCEMENTS_ENABLED_VALUE false)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)

# zv_write_identity(<folder> <version>): BuildIdentity.h (and on Windows the
# version resource version.rc) for a program of that version with this
# build's update publishers. Programs of another version or publisher (the
# release tests) write theirs into a folder of their own.
function(zv_write_identity folder version)
  set(ZV_VERSION ${version})
  string(REPLACE "." "," ZV_VERSION_COMMAS ${version})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildIdentity.h.in ${folder}/BuildIdentity.h @ONLY)
  if(WIN32)
    configure_file(${CMAKE_SOURCE_DIR}/resources/version.rc.in ${folder}/version.rc @ONLY)
  endif()
endfunction()
zv_write_identity(${CMAKE_BINARY_DIR}/generated ${ZV_VERSION})
