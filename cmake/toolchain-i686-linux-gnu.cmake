# Cross-building for 32-bit x86 (Debian's g++-i686-linux-gnu), where doubles
# would be computed in the x87's 80-bit registers unless told otherwise:
#
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-linux-gnu.cmake \
#         -DTSUKURU_GTEST_SOURCE_DIR=/usr/src/googletest
#
# The built programs run through the target's own dynamic loader where this
# machine's kernel runs 32-bit x86 programs (an x86-64 one usually does, on
# the processor itself, at full speed), and under qemu-user's qemu-i386
# everywhere else. .ci/cross.sh builds and runs the generator's tests this way.
set(TSUKURU_CROSS_TRIPLE i686-linux-gnu)
set(tsukuru_i686_loader /usr/${TSUKURU_CROSS_TRIPLE}/lib/ld-linux.so.2)
execute_process(COMMAND ${tsukuru_i686_loader} --version RESULT_VARIABLE tsukuru_i686_native
                OUTPUT_QUIET ERROR_QUIET)
if(tsukuru_i686_native EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${tsukuru_i686_loader}
        --library-path /usr/${TSUKURU_CROSS_TRIPLE}/lib)
else()
    # qemu-user names the emulator after the architecture, not the processor.
    find_program(TSUKURU_QEMU NAMES qemu-i386)
    if(TSUKURU_QEMU)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${TSUKURU_QEMU} -L /usr/${TSUKURU_CROSS_TRIPLE})
    endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
