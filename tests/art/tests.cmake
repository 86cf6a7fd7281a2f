# The rendered pictures: the sizes and formats the windows are laid out for.
if(NOT WIN32)
  find_program(ZV_PYTHON3 python3)
  if(ZV_PYTHON3)
    add_test(NAME art.pictures COMMAND ${ZV_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/art/test_pictures.py)
    set_tests_properties(art.pictures PROPERTIES LABELS unit TIMEOUT 120)
  endif()
endif()
