# zv_glob(<var> <folder>...): every .cpp under the folders.
# Files under an entry/ folder hold a process entry point and are left out.
function(zv_glob var)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/entry/")
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# Our code builds without warnings.
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Libraries of the backend.
if(WIN32)
  set(ZV_BACKEND_LIBS ole32 oleaut32 uuid shell32 shlwapi user32 gdi32 gdiplus advapi32 comctl32
      winhttp wininet wintrust crypt32 version uxtheme)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZV_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 x11 epoxy)
  pkg_check_modules(ZV_SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
  pkg_check_modules(ZV_SODIUM REQUIRED IMPORTED_TARGET libsodium)
  pkg_check_modules(ZV_XML REQUIRED IMPORTED_TARGET libxml-2.0)
  find_package(Threads REQUIRED)
  set(ZV_BACKEND_LIBS PkgConfig::ZV_GTK PkgConfig::ZV_SOUP PkgConfig::ZV_SODIUM PkgConfig::ZV_XML Threads::Threads)
endif()

# zv_add_core(<name> <extra flags>): the logic (<name>_logic: the layers of
# cmake/Layers.cmake, no toolkit, engine or HTTP library, so a platform
# header there fails to build) and the backend (<name>: the ports' real
# implementations, linking the logic and the platform's libraries).
function(zv_add_core name flags)
  zv_add_layers(${name} "${flags}")
  add_library(${name} STATIC ${ZV_BACKEND_SOURCES} ${ZV_EMBEDDED_SOURCES})
  target_link_libraries(${name} PUBLIC ${name}_logic ${ZV_BACKEND_LIBS})
  if(WIN32)
    target_compile_definitions(${name} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  endif()
  if(flags)
    separate_arguments(flag_list UNIX_COMMAND "${flags}")
    target_compile_options(${name} PUBLIC ${flag_list})
    target_link_options(${name} PUBLIC ${flag_list})
  endif()
  zv_warnings(${name})
endfunction()
