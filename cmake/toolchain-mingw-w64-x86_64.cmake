# Cross-building for 64-bit Windows with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix), running the built programs under Wine.
#
#   cmake -S . -B build/windows-cross \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
#
# or simply `cmake --workflow --preset windows-cross`.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TSUKURU_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix variants use winpthreads, so std::thread (which GoogleTest's
# death tests and thread support need) is available.
find_program(CMAKE_C_COMPILER NAMES ${TSUKURU_MINGW_PREFIX}-gcc-posix ${TSUKURU_MINGW_PREFIX}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TSUKURU_MINGW_PREFIX}-g++-posix
             ${TSUKURU_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TSUKURU_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TSUKURU_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static executables: the runtime DLLs of the cross compiler
# (libstdc++, libgcc, winpthread) are not on Wine's search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Run what is built under Wine, in a prefix of the build's own so that no
# user's Wine setup is touched, without debug chatter and without the Mono
# and Gecko installers that would otherwise pop up on the prefix's first use.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(TSUKURU_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
    if(TSUKURU_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR
            env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
            "WINEDLLOVERRIDES=mscoree,mshtml=" ${TSUKURU_WINE})
    endif()
endif()
