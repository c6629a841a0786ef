# Runs TOOL, writing its output to OUTPUT, and fails unless that is EXPECTED
# byte for byte (a generated file checked in must be what its tool writes).
execute_process(COMMAND ${TOOL} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${EXPECTED} is not what ${TOOL} writes (see ${OUTPUT}); "
                        "regenerate it: ${TOOL} > ${EXPECTED}")
endif()
