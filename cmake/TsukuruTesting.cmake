# One way to declare a GoogleTest executable, so that every part of the tree
# registers its tests alike (also when cross-built and run under an emulator).
include(GoogleTest)

# tsukuru_add_test(<name> SOURCES <files...> [LIBRARIES <targets...>])
function(tsukuru_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
