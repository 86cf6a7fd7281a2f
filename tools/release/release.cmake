# The release checker (tools/release/ReleaseCheck.h) and programs of another
# version or update publisher than this build's.

# zv_add_variant(<target> <identity folder> <sources...>): a program of the
# core whose system services are compiled with the BuildIdentity.h of
# <identity folder> (written by zv_write_identity). That object is linked
# before the core, so the core's own copy of it is never taken from the archive.
function(zv_add_variant target folder)
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/platform/${ZV_BACKEND}/SystemServices.cpp)
  target_include_directories(${target} BEFORE PRIVATE ${folder})
  target_link_libraries(${target} PRIVATE zv_core)
  zv_warnings(${target})
endfunction()

# zv_add_release_check(<target> <identity folder>): the checker, trusting the
# update publishers of that identity.
function(zv_add_release_check target folder)
  zv_add_variant(${target} ${folder} ${CMAKE_SOURCE_DIR}/tools/release/ReleaseCheck.cpp
                 ${CMAKE_SOURCE_DIR}/platform/${ZV_BACKEND}/entry/release/ReleaseCheckMain.cpp)
  if(WIN32)
    target_link_options(${target} PRIVATE -mconsole -municode)
  endif()
endfunction()

zv_add_release_check(zv_release_check ${CMAKE_BINARY_DIR}/generated)
