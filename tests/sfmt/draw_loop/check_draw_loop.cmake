# cmake -DCOMPILER=<cc> -DSOURCE=draw_loop.c -DINCLUDE=<sfmt dir> -DOUTPUT=<file.s>
#       -P check_draw_loop.cmake
#
# Compiles the loops of draws for x86-64 at -O2 and fails if any instruction
# that reads the read position (the member 2496 bytes into a generator) lies
# inside a loop, that is, between the target of a backward jump and the jump.
# A store of it may be anywhere; a read belongs before the loop only.
execute_process(
    COMMAND ${COMPILER} -std=c99 -O2 -S -I${INCLUDE} -o ${OUTPUT} ${SOURCE}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not compile ${SOURCE}")
endif()
file(STRINGS ${OUTPUT} lines)

# 2496(%reg), or 2496+sfmt_state(%rip) for the process-wide generator; a
# base register alone, since the draws' own loads count back from the same
# address with an index: 2496(%reg,%index,4).
set(idx_member "2496(\\+[A-Za-z_.]+)?\\(%[a-z0-9]+\\)")
set(function "")
set(n 0)
foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*):")
        set(function ${CMAKE_MATCH_1})
        list(APPEND functions ${function})
    elseif(line MATCHES "^([.A-Za-z0-9_]+):")
        set(label_${CMAKE_MATCH_1} ${n})
    elseif(line MATCHES "^[ \t]+j[a-z]+[ \t]+([.A-Za-z0-9_]+)")
        list(APPEND jumps "${n}:${CMAKE_MATCH_1}:${function}")
    elseif(line MATCHES "${idx_member}")
        # A pure store names idx_from_end last after a register: mov %reg, 2496(...).
        if(NOT line MATCHES "^[ \t]+mov[a-z]*[ \t]+%[a-z0-9]+, [^,]*${idx_member}[ \t]*$")
            list(APPEND reads "${n}:${function}")
        endif()
    endif()
endforeach()

foreach(function IN ITEMS sum_of_value_draws sum_of_wide_value_draws sum_of_process_wide_draws)
    set(found_read FALSE)
    set(found_loop FALSE)
    foreach(jump IN LISTS jumps)
        string(REPLACE ":" ";" jump "${jump}")
        list(GET jump 0 at)
        list(GET jump 1 target)
        list(GET jump 2 in)
        if(in STREQUAL function AND DEFINED label_${target} AND label_${target} LESS at)
            set(found_loop TRUE)
        endif()
    endforeach()
    foreach(read IN LISTS reads)
        string(REPLACE ":" ";" read "${read}")
        list(GET read 0 read_at)
        list(GET read 1 in)
        if(NOT in STREQUAL function)
            continue()
        endif()
        set(found_read TRUE)
        foreach(jump IN LISTS jumps)
            string(REPLACE ":" ";" jump "${jump}")
            list(GET jump 0 at)
            list(GET jump 1 target)
            list(GET jump 2 jump_in)
            if(jump_in STREQUAL function AND DEFINED label_${target} AND
                    NOT label_${target} GREATER read_at AND read_at LESS at)
                message(FATAL_ERROR "${function}: the read position is read inside a loop "
                                    "(line ${read_at} of ${OUTPUT}, loop from line "
                                    "${label_${target}} to ${at})")
            endif()
        endforeach()
    endforeach()
    if(NOT found_read OR NOT found_loop)
        message(FATAL_ERROR "${function}: no loop or no read of the read position in ${OUTPUT}; "
                            "the check would prove nothing")
    endif()
    message(STATUS "${function}: the read position is read only before the loop")
endforeach()
