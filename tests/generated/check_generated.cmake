# Writes a generated file anew and fails unless it is the one checked in.
#   cmake -DCHECKED_IN=<file> -DOUTPUT=<file> [-DSTDOUT=ON] [-DRENEW=<command>]
#         -P check_generated.cmake -- <generator> [<argument>...]
# With STDOUT the generator's standard output is the file; without it the
# generator writes OUTPUT itself (the path is among its arguments). RENEW is
# the command a developer runs to renew the checked-in file, shown when it
# differs.
set(command "")
set(seen_separator FALSE)
foreach(n RANGE 1 ${CMAKE_ARGC})
    if(n EQUAL CMAKE_ARGC)
        break()
    endif()
    if(seen_separator)
        list(APPEND command "${CMAKE_ARGV${n}}")
    elseif(CMAKE_ARGV${n} STREQUAL "--")
        set(seen_separator TRUE)
    endif()
endforeach()
if(NOT command OR NOT CHECKED_IN OR NOT OUTPUT)
    message(FATAL_ERROR "usage: cmake -DCHECKED_IN=<file> -DOUTPUT=<file> [-DSTDOUT=ON]"
                        " -P check_generated.cmake -- <generator> [<argument>...]")
endif()

file(REMOVE "${OUTPUT}")
if(STDOUT)
    execute_process(COMMAND ${command} OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
else()
    execute_process(COMMAND ${command} RESULT_VARIABLE status)
endif()
list(JOIN command " " shown)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${shown}: failed (${status})")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${CHECKED_IN}" "${OUTPUT}"
                RESULT_VARIABLE differs)
if(differs)
    find_program(DIFF_PROGRAM diff)
    if(DIFF_PROGRAM)
        execute_process(COMMAND ${DIFF_PROGRAM} -u "${CHECKED_IN}" "${OUTPUT}"
                        OUTPUT_VARIABLE difference)
        string(SUBSTRING "${difference}" 0 4000 difference)
        message("${difference}")
    endif()
    if(NOT RENEW)
        set(RENEW "${shown}, then copy ${OUTPUT} to ${CHECKED_IN}")
    endif()
    message(FATAL_ERROR "${CHECKED_IN} is not what its generator writes today; renew it:\n"
                        "  ${RENEW}")
endif()
message(STATUS "${CHECKED_IN} is what ${shown} writes")
