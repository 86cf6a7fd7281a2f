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
# Ed25519 public key (64 hex digits) that Linux update downloads must be signed
# with. Empty: every update is refused.
set(ZV_UPDATE_PUBLIC_KEY "" CACHE STRING "Hex Ed25519 public key trusted for updates (Linux)")
# SHA-256 thumbprints (64 hex digits each, comma-separated; blanks and colons
# between the digits allowed) of the signing certificates Windows updates may
# carry. Empty: the running program's own signing certificate; an unsigned
# program with no thumbprint refuses every update.
set(ZV_UPDATE_PUBLISHER "" CACHE STRING "SHA-256 thumbprints of the certificates Windows updates must be signed with")
string(REGEX REPLACE "[ \t:]" "" zv_publisher_digits "${ZV_UPDATE_PUBLISHER}")
if(NOT zv_publisher_digits STREQUAL "" AND NOT zv_publisher_digits MATCHES "^[0-9A-Fa-f]{64}(,[0-9A-Fa-f]{64})*$")
  message(FATAL_ERROR "ZV_UPDATE_PUBLISHER: each thumbprint must be 64 hexadecimal digits, separated by commas")
endif()
option(ZV_BUILD_TESTS "Build the tests" ON)
option(ZV_SANITIZERS "Also build the unit tests with AddressSanitizer and UBSan" OFF)

if(ZV_ANNOUNCEMENTS_ENABLED)
  set(ZV_ANNOUNCEMENTS_ENABLED_VALUE true)
else()
  set(ZV_ANNOUNCEMENTS_ENABLED_VALUE false)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
