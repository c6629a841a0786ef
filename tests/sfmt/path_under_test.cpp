// Runs a test program of the generator on the path that SFMT_TEST_PATH names
// ("scalar", "vector", "avx2"), or on the library's own choice when it is
// unset. CTest runs every generator test once per path compiled in, so that
// the recorded outputs, the fills and the stops are proven on each.
//
// A path the library should have but lacks fails every test; a path this
// processor cannot run skips them, saying so.
#include "sfmt_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

class path_under_test : public testing::Environment {
  public:
    void SetUp() override {
        const char *name = std::getenv("SFMT_TEST_PATH");
        if (name == nullptr || *name == '\0') {
            return;
        }
        bool compiled = false;
        for (int32_t n = 0; n < sfmt_path_count; n++) {
            compiled = compiled || std::strcmp(sfmt_paths[n].name, name) == 0;
        }
        ASSERT_TRUE(compiled) << "SFMT_TEST_PATH=" << name << ": the library has no such path";
        if (sfmt_use_path(name) != 0) {
            GTEST_SKIP() << "this processor cannot run the " << name << " path";
        }
        ASSERT_STREQ(sfmt_path_in_use()->name, name);
    }
};

testing::Environment *const environment = testing::AddGlobalTestEnvironment(new path_under_test);

} // namespace
