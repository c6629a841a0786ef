# Read by cpack for each generator it runs (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "DEB")
    if(NOT CPACK_TSUKURU_DEBIAN_LAYOUT)
        message(FATAL_ERROR "The .deb packages need Debian's layout: build them with "
                            "`cmake --workflow --preset debian` (TSUKURU_DEBIAN_LAYOUT=ON)")
    endif()
    # Each package's description begins with its own synopsis; with a summary
    # set, CPack would put the project's in front of both.
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
