# sfmt_read_version(<variable>): sets <variable> in the caller to the
# library's version, MAJOR.MINOR.PATCH, read from the SFMT_VERSION_* macros of
# include/SFMT.h, so that the library, the game, their packages and the header
# always agree. It takes no project() and may run before one.
function(sfmt_read_version variable)
    file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../include/SFMT.h lines
         REGEX "^#define SFMT_VERSION_(MAJOR|MINOR|PATCH) [0-9]+$")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#define SFMT_VERSION_([A-Z]+) ([0-9]+)$" "\\1;\\2" field "${line}")
        list(GET field 0 name)
        list(GET field 1 number)
        set(version_${name} ${number})
    endforeach()
    foreach(name IN ITEMS MAJOR MINOR PATCH)
        if(NOT DEFINED version_${name})
            message(FATAL_ERROR "sfmt: include/SFMT.h defines no SFMT_VERSION_${name}")
        endif()
    endforeach()
    set(${variable} ${version_MAJOR}.${version_MINOR}.${version_PATCH} PARENT_SCOPE)
endfunction()
