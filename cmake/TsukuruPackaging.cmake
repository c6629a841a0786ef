# Where things are installed, and the archives made of them (CPack):
#
#   game     the program, its manual page tsukuru(6)
#   runtime  the shared library libsfmt.so.1 (not on Windows)
#   dev      the library for C and C++ programs: the headers in include/sfmt,
#            libsfmt.a, the libsfmt.so link, the CMake package, sfmt.pc, the
#            manual page sfmt(3)
#
# Two layouts:
#   - the plain one (cmake --install): the game in bin/ (or where
#     TSUKURU_INSTALL_GAMEDIR says: Debian's packages put it in games/), the
#     library in lib/; `package` makes a .tar.gz of it;
#   - Windows (the mingw-w64 cross build): tsukuru.exe at the top, the README
#     and the licence as text; `package` makes one .zip of game and library.
# The Debian packages are made by the source package in debian/
# (dpkg-buildpackage), which installs the plain layout under /usr.
#
# Included before the subdirectories, which install their parts with
# TSUKURU_INSTALL_GAMEDIR, the GNUInstallDirs variables and
# tsukuru_install_man_page().

include(GNUInstallDirs)
if(WIN32)
    set(TSUKURU_INSTALL_GAMEDIR .)
else()
    set(TSUKURU_INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR}
        CACHE STRING "Where the game is installed, relative to the prefix")
endif()

# tsukuru_install_man_page(<page>.<section>.in COMPONENT <component>)
# Fills the version into the page and installs it in man<section>.
# Windows has no manual pages.
function(tsukuru_install_man_page source)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT" "")
    if(WIN32)
        return()
    endif()
    get_filename_component(page ${source} NAME_WLE)
    string(REGEX REPLACE "^.*\\.([^.]+)$" "\\1" section ${page})
    set(page_dir ${CMAKE_CURRENT_BINARY_DIR}/man/man${section})
    configure_file(${source} ${page_dir}/${page} @ONLY)
    install(FILES ${page_dir}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${arg_COMPONENT})
endfunction()

# --- The licence ------------------------------------------------------------

if(WIN32)
    # Text files a Windows user opens with a double click.
    configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/README.txt @ONLY
                   NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
                   NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
            DESTINATION . COMPONENT game)
else()
    # Debian's packages carry it as their copyright file instead.
    foreach(component IN ITEMS game dev)
        install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
                COMPONENT ${component})
    endforeach()
endif()

# --- The archives -----------------------------------------------------------

set(CPACK_PACKAGE_NAME tsukuru)
set(CPACK_PACKAGE_VENDOR "the tsukuru authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENTS_ALL game runtime dev)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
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
