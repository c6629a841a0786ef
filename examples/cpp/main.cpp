// Feeds the sfmt generator to the standard library's algorithms and
// distributions. The module is plain functions over one process-wide state;
// the standard library wants a uniform random bit generator object, so a
// stateless adapter stands in between.
#include <SFMT.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

struct sfmt_bits {
    using result_type = std::uint32_t;
    static constexpr result_type min() {
        return 0;
    }
    static constexpr result_type max() {
        return UINT32_MAX;
    }
    result_type operator()() const {
        return sfmt_next32();
    }
};

} // namespace

int main() {
    sfmt_seed(20260101U);
    sfmt_bits bits;

    std::array<int, 10> cards{};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i] = static_cast<int>(i) + 1;
    }
    std::shuffle(cards.begin(), cards.end(), bits);
    std::printf("shuffled:");
    for (const int card : cards) {
        std::printf(" %d", card);
    }
    std::printf("\n");

    std::uniform_int_distribution<int> die(1, 6);
    std::printf("dice:");
    for (int i = 0; i < 8; ++i) {
        std::printf(" %d", die(bits));
    }
    std::printf("\n");

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::printf("uniform: %.6f\n", unit(bits));
    return 0;
}
