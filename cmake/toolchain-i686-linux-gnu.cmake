# Cross-building for 32-bit x86 (Debian's g++-i686-linux-gnu), where doubles
# would be computed in the x87's 80-bit registers unless told otherwise; the
# built programs run under qemu-user's qemu-i386:
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-linux-gnu.cmake \
#         -DTSUKURU_GTEST_SOURCE_DIR=/usr/src/googletest
#
# .ci/cross.sh builds and runs the generator's tests this way.
set(TSUKURU_CROSS_TRIPLE i686-linux-gnu)
# qemu-user names the emulator after the architecture, not the processor.
find_program(TSUKURU_QEMU NAMES qemu-i386)
if(TSUKURU_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TSUKURU_QEMU} -L /usr/${TSUKURU_CROSS_TRIPLE})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
