# The logic's layers and the folders each may include: itself and those named
# (closed: a folder named brings no other). Each layer is built as a library
# whose include roots hold only those folders, so an include of any other
# folder, or of a backend (platform/gtk/..., platform/win32/...), does not
# build, on either toolchain.
#
#   layer     may include
#   platform  -                the ports (platform/*.h) and the backend's facts
#   common    platform
#   browser   common platform
#   announce  common platform
#   setup     common platform
#   update    common platform
#   ui        announce browser setup update common platform
#   app       ui announce browser setup update common platform
set(ZV_LAYERS platform common browser announce setup update ui app)
set(ZV_LAYER_USES_platform "")
set(ZV_LAYER_USES_common platform)
set(ZV_LAYER_USES_browser common platform)
set(ZV_LAYER_USES_announce common platform)
set(ZV_LAYER_USES_setup common platform)
set(ZV_LAYER_USES_update common platform)
set(ZV_LAYER_USES_ui announce browser setup update common platform)
set(ZV_LAYER_USES_app ui announce browser setup update common platform)

# Headers of the platforms' own libraries that a compiler finds without being
# told where (the toolchain's default folders). In a layer's roots each is a
# header that stops the build, so "#include <windows.h>" fails in the logic on
# both toolchains, as an include of a backend's folder does.
set(ZV_PLATFORM_SYSTEM_HEADERS
    windows.h winuser.h wingdi.h winbase.h winreg.h winhttp.h wininet.h wintrust.h softpub.h shlobj.h
    shellapi.h shlwapi.h objbase.h ole2.h oleauto.h olectl.h exdisp.h mshtml.h mshtmhst.h commctrl.h
    gdiplus.h tlhelp32.h unknwn.h comdef.h windowsx.h dwmapi.h uxtheme.h
    curl/curl.h X11/Xlib.h X11/Xutil.h X11/Xatom.h cairo/cairo.h)

set(ZV_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# The stopping headers, once per build folder.
foreach(header IN LISTS ZV_PLATFORM_SYSTEM_HEADERS)
  file(CONFIGURE OUTPUT ${ZV_LAYER_ROOTS}/platform-headers/${header} CONTENT
       "#error \"${header} is a platform header: only platform/<backend>/ includes it; the logic calls ports\"\n")
endforeach()

# The port headers, linked one by one: the folder platform/ also holds the backends.
file(GLOB ZV_PORT_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.h)

# zv_layer_root(<layer> <var>): a folder of links to the folders the layer may
# include (laid at configure time), for use as its one include root.
function(zv_layer_root layer var)
  set(root ${ZV_LAYER_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS layer ZV_LAYER_USES_${layer})
    if(folder STREQUAL "platform")
      file(MAKE_DIRECTORY ${root}/platform)
      set(wanted)
      foreach(header IN LISTS ZV_PORT_HEADERS)
        get_filename_component(file_name ${header} NAME)
        list(APPEND wanted ${root}/platform/${file_name})
        file(CREATE_LINK ${header} ${root}/platform/${file_name} SYMBOLIC)
      endforeach()
      file(GLOB present ${root}/platform/*)
      foreach(link IN LISTS present)
        if(NOT link IN_LIST wanted)
          file(REMOVE ${link})   # a port header that is gone
        endif()
      endforeach()
    else()
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# zv_add_layers(<name> <extra flags>): the static library
# <name>_<layer> of every layer that has sources, each linking the layers it
# uses, and <name>_logic, the interface that hands them all out with the
# source root (for the backend and the tests, which may include anything).
function(zv_add_layers name flags_text)
  separate_arguments(flags UNIX_COMMAND "${flags_text}")
  add_library(${name}_logic INTERFACE)
  target_include_directories(${name}_logic INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  foreach(layer IN LISTS ZV_LAYERS)
    if(layer STREQUAL "platform")
      set(sources ${ZV_BACKEND_FACTS})
    else()
      zv_glob(sources ${layer})
    endif()
    if(NOT sources)
      continue()
    endif()
    zv_layer_root(${layer} root)
    set(target ${name}_${layer})
    add_library(${target} STATIC ${sources})
    # Only the layer's root: no source root, and nothing from other targets.
    target_include_directories(${target} PRIVATE ${root} ${ZV_LAYER_ROOTS}/platform-headers
                                                 ${CMAKE_BINARY_DIR}/generated)
    foreach(used IN LISTS ZV_LAYER_USES_${layer})
      if(TARGET ${name}_${used})
        target_link_libraries(${target} PRIVATE ${name}_${used})
      endif()
    endforeach()
    if(flags)
      target_compile_options(${target} PRIVATE ${flags})
    endif()
    zv_warnings(${target})
    target_link_libraries(${name}_logic INTERFACE ${target})
  endforeach()
  if(flags)
    target_compile_options(${name}_logic INTERFACE ${flags})
    target_link_options(${name}_logic INTERFACE ${flags})
  endif()
  if(NOT WIN32)
    target_link_libraries(${name}_logic INTERFACE Threads::Threads)
  endif()
endfunction()
