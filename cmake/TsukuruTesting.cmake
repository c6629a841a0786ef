# One way to declare a GoogleTest executable, so that every part of the tree
# registers its tests alike (also when cross-built and run under an emulator).
include(GoogleTest)

# The first program started in a new Wine prefix sets the prefix up, which
# takes a while; done once before the tests so that they do not race for it.
if(CMAKE_CROSSCOMPILING AND TSUKURU_WINE)
    add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot.exe --init)
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
endif()

# tsukuru_light_optimization(<target>): the target's own sources at -O1 in
# the optimized builds. For the tests' own code: what they test (the library,
# the game, the console) keeps the build's flags, and GoogleTest's tables of
# cases compile about a quarter faster at -O1 than at -O2 or -O3, which every
# build of the tests (CI makes a dozen) feels, and run about as fast.
function(tsukuru_light_optimization target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
    endif()
endfunction()

# tsukuru_add_test(<name> [VARIANTS_ONLY] SOURCES <files...> [LIBRARIES <targets...>])
# VARIANTS_ONLY: the tests run only as tsukuru_test_variants registers them,
# not once more as they are.
function(tsukuru_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "VARIANTS_ONLY" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main tsukuru_warnings)
    tsukuru_light_optimization(${name})
    if(arg_VARIANTS_ONLY)
        return()
    endif()
    if(CMAKE_CROSSCOMPILING)
        # One CTest test per executable: under Wine the test list comes back
        # with CR LF line ends, which the discovery takes into the test names.
        # GoogleTest's own report still names each failing case.
        add_test(NAME ${name} COMMAND ${name})
        if(TSUKURU_WINE)
            set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
        endif()
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# tsukuru_test_variants(<target> VARIABLE <name> VALUES <values...>)
# The tests of <target> once more for each value: run with the environment
# variable <name> set to it, each test's name followed by "/<value>".
function(tsukuru_test_variants target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "VARIABLE" "VALUES")
    foreach(value IN LISTS arg_VALUES)
        if(CMAKE_CROSSCOMPILING)
            add_test(NAME ${target}/${value} COMMAND ${target})
            set_tests_properties(${target}/${value} PROPERTIES
                ENVIRONMENT ${arg_VARIABLE}=${value})
            if(TSUKURU_WINE)
                set_tests_properties(${target}/${value} PROPERTIES FIXTURES_REQUIRED wine_prefix)
            endif()
        else()
            gtest_discover_tests(${target} TEST_SUFFIX /${value}
                PROPERTIES ENVIRONMENT ${arg_VARIABLE}=${value}
                DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
        endif()
    endforeach()
endfunction()
