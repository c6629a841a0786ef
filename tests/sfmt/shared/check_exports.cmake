# The shared library exports what its version script names, and nothing
# else: every exported name is declared with SFMT_API in a public header,
# every public name of the archive (default visibility) is in the map, and
# the SONAME carries the major version.
#   cmake -DNM=... -DREADELF=... -DSHARED=... -DARCHIVE=... -DMAP=... -DHEADERS=...
#         -P check_exports.cmake
cmake_policy(VERSION 3.20)

function(run output)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${status}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# Exported: the defined dynamic symbols but the version nodes.
run(dynamic ${NM} -D --defined-only --with-symbol-versions ${SHARED})
string(REPLACE "\n" ";" dynamic "${dynamic}")
set(exported "")
foreach(line IN LISTS dynamic)
    if(line MATCHES "^[0-9a-f]+ [A-Za-z] ([A-Za-z_0-9]+)@@?(SFMT_[0-9.]+)$")
        list(APPEND exported ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[0-9a-f]+ A SFMT_[0-9.]+$")
    elseif(NOT line STREQUAL "")
        list(APPEND exported "${line}")
    endif()
endforeach()
list(SORT exported)

# Named by the version script.
file(READ ${MAP} map)
string(REGEX REPLACE "/\\*.*\\*/" "" map "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*[ \t]*;" named "${map}")
list(TRANSFORM named REPLACE "[ \t;]" "")
list(FILTER named EXCLUDE REGEX "^$")
list(SORT named)

# Public in the archive: defined globals of default visibility.
run(symbols ${READELF} -sW ${ARCHIVE})
string(REPLACE "\n" ";" symbols "${symbols}")
set(public "")
foreach(line IN LISTS symbols)
    if(line MATCHES " GLOBAL +DEFAULT +[0-9]+ (sfmt_[A-Za-z_0-9]+)$")
        list(APPEND public ${CMAKE_MATCH_1})
    endif()
endforeach()
list(REMOVE_DUPLICATES public)
list(SORT public)

# Declared with SFMT_API in the public headers; a declaration of a function
# or object without it would be hidden in the shared library.
file(GLOB headers ${HEADERS}/*.h)
set(declared "")
foreach(header IN LISTS headers)
    file(STRINGS ${header} lines REGEX "^(extern )?[A-Za-z_][A-Za-z_0-9 ]*[ *]sfmt_[a-z_0-9]+(\\(|;| *\\[)")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^(extern )?(SFMT_API|static|typedef) ")
            message(SEND_ERROR "${header}: declared without SFMT_API: ${line}")
        endif()
    endforeach()
    file(READ ${header} text)
    string(REGEX MATCHALL "SFMT_API [^;(]*[ *](sfmt_[A-Za-z_0-9]+)" found "${text}")
    foreach(declaration IN LISTS found)
        string(REGEX REPLACE ".*[ *](sfmt_[A-Za-z_0-9]+)$" "\\1" name "${declaration}")
        list(APPEND declared ${name})
    endforeach()
endforeach()

if(NOT exported STREQUAL named)
    message(SEND_ERROR "exported: ${exported}\nbut the map names: ${named}")
endif()
if(NOT public STREQUAL named)
    message(SEND_ERROR "public in the archive: ${public}\nbut the map names: ${named}\n"
                       "(tools/update-abi-baseline.sh adds new names)")
endif()
foreach(name IN LISTS exported)
    if(NOT name IN_LIST declared)
        message(SEND_ERROR "${name} is exported but declared with SFMT_API in no public header")
    endif()
endforeach()

run(dynamic_section ${READELF} -d ${SHARED})
if(NOT dynamic_section MATCHES "Library soname: \\[libsfmt\\.so\\.[0-9]+\\]")
    message(SEND_ERROR "no SONAME libsfmt.so.<major>:\n${dynamic_section}")
endif()
