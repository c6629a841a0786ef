// The known answers as a program compiled with other flags sees them (-O0,
// -O3 -march=native, -Ofast): the library's values must not depend on how
// its callers are built. Exits 1 on the first disagreement.
#include "answer_cases.h"

#include <cstdio>

int main() {
    const std::vector<std::string> failures = check_answers(SFMT_ANSWERS);
    for (const std::string &failure : failures) {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    if (!failures.empty()) {
        return 1;
    }
    std::printf("the known answers hold with this caller's flags\n");
    return 0;
}
