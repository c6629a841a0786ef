// A C++ program against the installed library: the standard engine gives
// the outputs of the process-wide generator seeded alike.
#include <sfmt.hpp>

#include <cstdio>
#include <random>

int main() {
    std::printf("version %s %d.%d.%d\n", sfmt_version(), SFMT_VERSION_MAJOR, SFMT_VERSION_MINOR,
                SFMT_VERSION_PATCH);
    sfmt::engine e(20261220);
    for (int i = 1; i <= 1300; ++i) {
        const auto value = e();
        if (i == 1 || i == 2 || i == 624 || i == 625 || i == 1300) {
            std::printf("%d %u\n", i, static_cast<unsigned>(value));
        }
    }
    sfmt::engine again(20261220);
    again.discard(624);
    std::printf("625 %u\n", static_cast<unsigned>(again()));
    return 0;
}
