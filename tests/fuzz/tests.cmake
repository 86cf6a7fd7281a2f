# A bounded libFuzzer run over the announcement feed selection with the
# libxml2 parser (Linux only; needs clang with its fuzzer runtime).
if(NOT WIN32)
  find_program(ZV_CLANGXX NAMES clang++-14 clang++)
  if(ZV_CLANGXX)
    set(fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)
    set(fuzz_bin ${CMAKE_BINARY_DIR}/tests/fuzz-popup-feed)
    set(fuzz_sources
      ${fuzz_dir}/PopupFeedFuzz.cpp
      ${CMAKE_SOURCE_DIR}/announce/PopupFeed.cpp
      ${CMAKE_SOURCE_DIR}/announce/FeedValues.cpp
      ${CMAKE_SOURCE_DIR}/platform/gtk/XmlParserLibxml.cpp
      ${CMAKE_SOURCE_DIR}/common/TextUtf8.cpp)
    file(GLOB fuzz_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/announce/*.h ${CMAKE_SOURCE_DIR}/common/TextUtf8.h
         ${CMAKE_SOURCE_DIR}/platform/IXmlParser.h ${CMAKE_SOURCE_DIR}/platform/IClock.h
         ${CMAKE_SOURCE_DIR}/platform/gtk/XmlParserLibxml.h)
    add_custom_command(OUTPUT ${fuzz_bin}
      COMMAND ${ZV_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
              -Wall -Wextra -Werror -I${CMAKE_SOURCE_DIR} ${ZV_XML_CFLAGS} ${fuzz_sources} ${ZV_XML_LDFLAGS} -o ${fuzz_bin}
      DEPENDS ${fuzz_sources} ${fuzz_headers}
      COMMENT "Building the feed fuzzer with clang"
      VERBATIM)
    add_custom_target(zv_fuzz_popup_feed ALL DEPENDS ${fuzz_bin})
    set(fuzz_corpus ${CMAKE_BINARY_DIR}/tests/fuzz-corpus/popup-feed)
    file(MAKE_DIRECTORY ${fuzz_corpus})
    add_test(NAME fuzz.popup_feed
      COMMAND ${fuzz_bin} -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -max_len=65536
              -dict=${fuzz_dir}/feed.dict ${fuzz_corpus} ${fuzz_dir}/seeds)
    set_tests_properties(fuzz.popup_feed PROPERTIES LABELS fuzz TIMEOUT 300
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
endif()
