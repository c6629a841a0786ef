# The fuzz build (TSUKURU_FUZZ): the whole tree gets libFuzzer's coverage
# instrumentation and the address and undefined-behaviour sanitizers, so the
# fuzzer is guided by, and checks, the code under test and not only its own.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TSUKURU_FUZZ needs clang with libFuzzer (Debian: clang, libfuzzer-14-dev);"
                        " configure with CC=clang CXX=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)
