# Where things are installed, and the packages made of them (CPack):
#
#   game  the program, its manual page tsukuru(6)
#   dev   the library for C and C++ programs: the headers, libsfmt.a, the CMake
#         package, sfmt.pc, the manual page sfmt(3)
#
# Three layouts:
#   - the plain one (cmake --install): the game in bin/, the library in lib/;
#     `package` makes a .tar.gz of it;
#   - Debian's, with TSUKURU_DEBIAN_LAYOUT (the `debian` preset): the game in
#     /usr/games, the library in the multiarch directory lib/<triplet>, the
#     manual pages compressed, a copyright file and a changelog per package;
#     `package` makes the two .deb files tsukuru and libsfmt-dev;
#   - Windows (the mingw-w64 cross build): tsukuru.exe at the top, the README
#     and the licence as text; `package` makes one .zip of game and library.
#
# Included before the subdirectories, which install their parts with
# TSUKURU_INSTALL_GAMEDIR, the GNUInstallDirs variables and
# tsukuru_install_man_page().

option(TSUKURU_DEBIAN_LAYOUT "Install in Debian's layout, for the .deb packages" OFF)

set(TSUKURU_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)

if(TSUKURU_DEBIAN_LAYOUT)
    if(NOT CMAKE_LIBRARY_ARCHITECTURE)
        message(FATAL_ERROR "TSUKURU_DEBIAN_LAYOUT needs a compiler with a multiarch "
                            "triplet (CMAKE_LIBRARY_ARCHITECTURE), as Debian's have")
    endif()
    # pkg-config and find_package look here first, also in cross builds.
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
    set(TSUKURU_INSTALL_GAMEDIR games)
    # The hardening that Debian builds its packages with (dpkg-buildflags).
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    # No compiler version stamp (.comment) in the objects, as dh_strip
    # leaves Debian's own.
    add_compile_options(-fno-ident)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    find_program(TSUKURU_GZIP gzip REQUIRED)
endif()
include(GNUInstallDirs)
if(WIN32)
    set(TSUKURU_INSTALL_GAMEDIR .)
elseif(NOT TSUKURU_INSTALL_GAMEDIR)
    set(TSUKURU_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR})
endif()

# Debian's compressed files: gzip -9n (no name, no time stamp), so that the
# same input always gives the same bytes.
function(tsukuru_gzip input output)
    execute_process(COMMAND ${TSUKURU_GZIP} -9n -c ${input} OUTPUT_FILE ${output}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${input}: ${status}")
    endif()
endfunction()

# tsukuru_install_man_page(<page>.<section>.in COMPONENT <component>)
# Fills the version into the page and installs it in man<section>, with a
# link for every further name in its NAME section (sfmt_seed.3 -> sfmt.3).
# Windows has no manual pages.
function(tsukuru_install_man_page source)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT" "")
    if(WIN32)
        return()
    endif()
    get_filename_component(page ${source} NAME_WLE)
    string(REGEX REPLACE "^.*\\.([^.]+)$" "\\1" section ${page})
    set(page_dir ${CMAKE_CURRENT_BINARY_DIR}/man/man${section})
    file(MAKE_DIRECTORY ${page_dir})
    if(TSUKURU_DEBIAN_LAYOUT)
        set(suffix .gz)
        configure_file(${source} ${CMAKE_CURRENT_BINARY_DIR}/${page} @ONLY)
        tsukuru_gzip(${CMAKE_CURRENT_BINARY_DIR}/${page} ${page_dir}/${page}${suffix})
    else()
        set(suffix "")
        configure_file(${source} ${page_dir}/${page} @ONLY)
    endif()
    set(installed ${page_dir}/${page}${suffix})

    # The names are the words before "\-" in the lines after .SH NAME.
    file(READ ${source} text)
    string(REGEX MATCH "\n\\.SH NAME\n([^\\]*)\\\\-" names "${text}")
    string(REGEX REPLACE "[ \n]" "" names "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" names "${names}")
    get_filename_component(own_name ${page} NAME_WLE)
    list(REMOVE_ITEM names ${own_name})
    foreach(name IN LISTS names)
        file(CREATE_LINK ${page}${suffix} ${page_dir}/${name}.${section}${suffix} SYMBOLIC)
        list(APPEND installed ${page_dir}/${name}.${section}${suffix})
    endforeach()
    install(FILES ${installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${arg_COMPONENT})
endfunction()

# --- The licence and the package documents ---------------------------------

if(TSUKURU_DEBIAN_LAYOUT)
    # The changelog's newest entry names the version being packaged.
    file(STRINGS ${TSUKURU_DEBIAN_DIR}/changelog newest LIMIT_COUNT 1)
    if(NOT newest MATCHES "^tsukuru \\(${PROJECT_VERSION}\\) ")
        message(FATAL_ERROR "cmake/debian/changelog begins with '${newest}', "
                            "not with version ${PROJECT_VERSION}")
    endif()
    # The copyright file in Debian's machine-readable format, its licence
    # text taken from LICENSE: the notice after the copyright line, each line
    # indented by one space and empty lines as " .".
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n\n(.*)$" found "${licence}")
    set(TSUKURU_COPYRIGHT "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\n+$" "" notice "${CMAKE_MATCH_2}")
    string(REPLACE "\n\n" "\n.\n" notice "${notice}")
    string(REPLACE "\n" "\n " TSUKURU_LICENCE_TEXT " ${notice}")
    set(package_docs ${CMAKE_BINARY_DIR}/debian)
    configure_file(${TSUKURU_DEBIAN_DIR}/copyright.in ${package_docs}/copyright @ONLY)
    tsukuru_gzip(${TSUKURU_DEBIAN_DIR}/changelog ${package_docs}/changelog.gz)
    foreach(component_package IN ITEMS "game;tsukuru" "dev;libsfmt-dev")
        list(GET component_package 0 component)
        list(GET component_package 1 package)
        install(FILES ${package_docs}/copyright ${package_docs}/changelog.gz
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    endforeach()
elseif(WIN32)
    # Text files a Windows user opens with a double click.
    configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
                   NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
            DESTINATION . COMPONENT game)
else()
    foreach(component IN ITEMS game dev)
        install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
                COMPONENT ${component})
    endforeach()
endif()

# --- The packages ---------------------------------------------------------

set(TSUKURU_PACKAGE_MAINTAINER "tsukuru maintainers <maintainers@tsukuru.invalid>"
    CACHE STRING "Maintainer named in the Debian packages")

set(CPACK_PACKAGE_NAME tsukuru)
set(CPACK_PACKAGE_VENDOR "the tsukuru authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/TsukuruCPackOptions.cmake)
set(CPACK_TSUKURU_DEBIAN_LAYOUT ${TSUKURU_DEBIAN_LAYOUT})

if(TSUKURU_DEBIAN_LAYOUT)
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TSUKURU_PACKAGE_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SOURCE tsukuru)

    set(CPACK_DEBIAN_GAME_PACKAGE_NAME tsukuru)
    set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
    # dpkg-shlibdeps finds the game's dependencies with their versions, but
    # knows only the build machine's own libraries. Elsewhere the game needs
    # the C library alone: the generator is linked in, and it loads nothing
    # of the C++ runtime.
    find_program(TSUKURU_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(TSUKURU_DPKG_SHLIBDEPS AND NOT CMAKE_CROSSCOMPILING)
        set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
    else()
        set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS libc6)
    endif()
    # A cross build's packages are for the target's architecture, not for the
    # build machine's that CPack would name.
    if(CMAKE_CROSSCOMPILING)
        execute_process(COMMAND dpkg-architecture -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(CPACK_DEBIAN_GAME_DESCRIPTION
        "Japanese dice game: make something in twenty hours
tsukuru, Japanese for 'to make', is a small dice game for the terminal,
with all of its texts in Japanese. You have twenty hours of game time in
which to make something. Every roll of the dice is an hour of work, and a
roll that reaches the difficulty moves the work forward. Before a roll you
may spend EX power on more dice, or drink coffee for more EX power at the
cost of an hour. When the hours run out, the game gives its verdict.

The texts are written in the terminal's character set: UTF-8, or Shift_JIS
(code page 932) under a Shift_JIS locale.")

    set(CPACK_DEBIAN_DEV_PACKAGE_NAME libsfmt-dev)
    set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_DEV_DESCRIPTION
        "SFMT pseudo-random number generator for C and C++ (MT19937)
sfmt is the SIMD-oriented Fast Mersenne Twister with the parameter set of
Mersenne exponent 19937, in portable form: for every seed the same outputs
on every compiler and byte order. It offers 32-bit and 64-bit draws, real
numbers, bulk fills of an array, and seeding from an integer or from an
array of words, on generators held as plain values or on one process-wide
generator, without allocation. C++ programs get standard random number
engines.

This package holds the headers SFMT.h and sfmt.hpp, the static library
libsfmt.a (it needs nothing beyond the C library), a CMake package
(find_package(sfmt), target sfmt::sfmt), a pkg-config file (sfmt) and the
manual page sfmt(3).")
elseif(WIN32)
    set(CPACK_GENERATOR ZIP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(CPACK_SYSTEM_NAME win64)
    else()
        set(CPACK_SYSTEM_NAME win32)
    endif()
else()
    set(CPACK_GENERATOR TGZ)
endif()

include(CPack)
