# Fuzzing build flags: with -DINKGUARD_FUZZ=ON (clang only, see scripts/fuzz) every target is
# built with libFuzzer's coverage and the address and undefined-behaviour sanitizers, so the
# fuzz targets under fuzz/ find what the game itself would do with an input.
option(INKGUARD_FUZZ "Build the libFuzzer targets in fuzz/ (clang only)" OFF)
if(INKGUARD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "INKGUARD_FUZZ needs clang (scripts/fuzz sets CXX=clang++-16)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
