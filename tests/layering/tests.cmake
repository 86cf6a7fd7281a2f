# The layers' include rules (cmake/Layers.cmake) tried on this build's own
# toolchain: what a layer may include builds, anything else does not.
find_program(ZV_PYTHON3 python3)
if(ZV_PYTHON3)
  set(zv_layer_specs)
  foreach(layer IN LISTS ZV_LAYERS)
    string(JOIN "," uses ${ZV_LAYER_USES_${layer}})
    list(APPEND zv_layer_specs "${layer}=${uses}")
  endforeach()
  add_test(NAME layering.includes
    COMMAND ${ZV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/layering/layer_includes.py ${CMAKE_BINARY_DIR} zv_core
            ${zv_layer_specs})
  set_tests_properties(layering.includes PROPERTIES LABELS unit TIMEOUT 600)
endif()
