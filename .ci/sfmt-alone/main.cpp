// The first output for seed 20261220 from the C++ engine, and the version.
#include <sfmt.hpp>

#include <cstdio>

int main() {
    sfmt::engine e(20261220);
    std::printf("%s %u\n", sfmt_version(), static_cast<unsigned>(e()));
    return 0;
}
