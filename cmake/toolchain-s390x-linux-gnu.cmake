# Cross-building for 64-bit IBM Z, big-endian
# (Debian's g++-s390x-linux-gnu), the built programs run under qemu-user:
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-s390x-linux-gnu.cmake \
#         -DTSUKURU_GTEST_SOURCE_DIR=/usr/src/googletest
#
# .ci/cross.sh builds and runs the generator's tests this way.
set(TSUKURU_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
