# Cross-building for 64-bit ARM, where the vector path
# runs on NEON (Debian's g++-aarch64-linux-gnu), the built programs run under qemu-user:
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake \
#         -DTSUKURU_GTEST_SOURCE_DIR=/usr/src/googletest
#
# .ci/cross.sh builds and runs the generator's tests this way.
set(TSUKURU_CROSS_TRIPLE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
