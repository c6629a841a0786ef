# Shared by the toolchain files for other Linux machines: Debian's cross
# compiler for TSUKURU_CROSS_TRIPLE (g++-<triple>), the target's libraries
# under /usr/<triple>, and the built programs run under qemu-user
# (qemu-<processor> -L /usr/<triple>), so that CTest runs them here.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${TSUKURU_CROSS_TRIPLE}")

find_program(CMAKE_C_COMPILER NAMES ${TSUKURU_CROSS_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TSUKURU_CROSS_TRIPLE}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${TSUKURU_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(TSUKURU_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR})
    if(TSUKURU_QEMU)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${TSUKURU_QEMU} -L /usr/${TSUKURU_CROSS_TRIPLE})
    endif()
endif()
