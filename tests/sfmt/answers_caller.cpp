// The known answers as a program compiled with other flags sees them (-O0,
// -O3 -march=native, -Ofast): the library's values must not depend on how
// its callers are built. Exits 1 on the first disagreement.
#include "answer_cases.h"

#include <sfmt.hpp>

#include <cstdio>
#include <limits>
#include <stdexcept>

// Under -Ofast the program runs with subnormals flushed to zero. A bound that
// is subnormal must still let the redraw end: every value of [0, the smallest
// float) is 0, whether it rounds to 0, to the bound (drawn again) or flushes.
// The bounds are constants here, as the compiler may fold them.
static bool a_subnormal_bound_ends() {
    sfmt::engine engine(1);
    sfmt::uniform_real_distribution<float> tiny(0, std::numeric_limits<float>::denorm_min());
    for (int i = 0; i < 100; i++) {
        if (tiny(engine) != 0) {
            return false;
        }
    }
    return true;
}

template <typename Make>
static bool refused(Make make) {
    try {
        make();
    } catch (const std::invalid_argument &) {
        return true;
    }
    return false;
}

// A NaN parameter is refused with every flag, -ffinite-math-only (in
// -Ofast) too, under which a comparison may not see it. Read at run time,
// so that no build folds it.
static volatile double nan_parameter = std::numeric_limits<double>::quiet_NaN();

static bool nan_parameters_are_refused() {
    typedef void (*make)();
    const make makes[] = {
        [] {
            sfmt::normal_distribution<double>{0, nan_parameter};
        },
        [] {
            sfmt::normal_distribution<float>{0, static_cast<float>(nan_parameter)};
        },
        [] {
            sfmt::normal_distribution<double>{nan_parameter, 1};
        },
        [] { sfmt::exponential_distribution<double>{nan_parameter}; },
        [] { sfmt::exponential_distribution<float>{static_cast<float>(nan_parameter)}; },
        [] { sfmt::bernoulli_distribution{nan_parameter}; },
        [] {
            sfmt::uniform_real_distribution<double>{0, nan_parameter};
        },
        [] {
            sfmt::uniform_real_distribution<double>{nan_parameter, 1};
        },
    };
    for (const make m : makes) {
        if (!refused(m)) {
            return false;
        }
    }
    return true;
}

int main() {
    std::vector<std::string> failures = check_answers(SFMT_ANSWERS);
    if (!a_subnormal_bound_ends()) {
        failures.push_back(
            "uniform_real_distribution<float>(0, denorm_min) gave a value other than 0");
    }
    if (!nan_parameters_are_refused()) {
        failures.push_back("a distribution took a NaN parameter");
    }
    for (const std::string &failure : failures) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    if (!failures.empty()) {
        return 1;
    }
    std::printf("the known answers hold with this caller's flags\n");
    return 0;
}
