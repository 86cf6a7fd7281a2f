# Bounded libFuzzer runs over the hand-written parsers and text builders
# (Linux only; needs clang with its fuzzer runtime). The logic they reach is
# compiled once with clang into one archive; each target links what it needs.
if(NOT WIN32)
  find_program(ZV_CLANGXX NAMES clang++-14 clang++)
  if(ZV_CLANGXX)
    set(fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)
    set(fuzz_out ${CMAKE_BINARY_DIR}/tests/fuzz)
    set(fuzz_flags -std=c++20 -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined
                   -Wall -Wextra -Werror -I${CMAKE_SOURCE_DIR} -I${CMAKE_BINARY_DIR}/generated ${ZV_XML_CFLAGS})

    # The logic the targets reach: platform-free folders, plus the backend
    # parser that is plain code (the libxml2 reader) and the backend's facts.
    zv_glob(fuzz_logic common setup update announce)
    foreach(extra platform/gtk/XmlParserLibxml.cpp platform/gtk/BackendFacts.cpp)
      if(EXISTS ${CMAKE_SOURCE_DIR}/${extra})
        list(APPEND fuzz_logic ${CMAKE_SOURCE_DIR}/${extra})
      endif()
    endforeach()
    set(fuzz_objects)
    foreach(source IN LISTS fuzz_logic)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
      set(object ${fuzz_out}/objects/${rel}.o)
      get_filename_component(object_dir ${object} DIRECTORY)
      file(MAKE_DIRECTORY ${object_dir})
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${ZV_CLANGXX} ${fuzz_flags} -fsanitize=fuzzer-no-link
                -MD -MF ${object}.d -c ${source} -o ${object}
        DEPENDS ${source}
        DEPFILE ${object}.d
        COMMENT "Compiling ${rel} for the fuzzers"
        VERBATIM)
      list(APPEND fuzz_objects ${object})
    endforeach()
    set(fuzz_archive ${fuzz_out}/libzv_fuzz_logic.a)
    add_custom_command(OUTPUT ${fuzz_archive}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${fuzz_archive}
      COMMAND ${CMAKE_AR} qcs ${fuzz_archive} ${fuzz_objects}
      DEPENDS ${fuzz_objects}
      COMMENT "Archiving the logic for the fuzzers"
      VERBATIM)

    # zv_fuzz_target(<name> <source> <seconds> [libFuzzer options...]):
    # the target zv_fuzz_<name> and the test fuzz.<name>, a run of <seconds>
    # over the seeds in seeds/<name>/ and a corpus kept in the build folder.
    function(zv_fuzz_target name source seconds)
      set(bin ${fuzz_out}/fuzz-${name})
      set(object ${fuzz_out}/objects/tests/fuzz/${source}.o)
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${ZV_CLANGXX} ${fuzz_flags} -fsanitize=fuzzer-no-link
                -MD -MF ${object}.d -c ${fuzz_dir}/${source} -o ${object}
        DEPENDS ${fuzz_dir}/${source}
        DEPFILE ${object}.d
        COMMENT "Compiling the ${name} fuzzer"
        VERBATIM)
      add_custom_command(OUTPUT ${bin}
        COMMAND ${ZV_CLANGXX} -fsanitize=fuzzer,address,undefined ${object} ${fuzz_archive} ${ZV_XML_LDFLAGS}
                -o ${bin}
        DEPENDS ${object} ${fuzz_archive}
        COMMENT "Linking the ${name} fuzzer"
        VERBATIM)
      add_custom_target(zv_fuzz_${name} ALL DEPENDS ${bin})
      set(corpus ${CMAKE_BINARY_DIR}/tests/fuzz-corpus/${name})
      file(MAKE_DIRECTORY ${corpus})
      add_test(NAME fuzz.${name}
        COMMAND ${bin} -max_total_time=${seconds} -timeout=20 -rss_limit_mb=2048 ${ARGN}
                ${corpus} ${fuzz_dir}/seeds/${name})
      set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
    endfunction()

    # About a minute in all.
    zv_fuzz_target(popup_feed PopupFeedFuzz.cpp 15 -max_len=65536 -dict=${fuzz_dir}/feed.dict)
    zv_fuzz_target(settings_file SettingsFileFuzz.cpp 8 -max_len=4096 -dict=${fuzz_dir}/settings.dict)
    zv_fuzz_target(command_line CommandLineFuzz.cpp 4 -max_len=1024)
    zv_fuzz_target(version VersionFuzz.cpp 4 -max_len=256)
    zv_fuzz_target(site_address SiteAddressFuzz.cpp 4 -max_len=1024 -dict=${fuzz_dir}/site.dict)
    zv_fuzz_target(removal_script RemovalScriptFuzz.cpp 12 -max_len=256)
  endif()
endif()
