// The sfmt engines with sfmt's own distributions, which give the same values
// on every platform and standard library (the standard's do not): a shuffle,
// dice, normal values, and real numbers from sfmt::engine64 with one draw
// each. The engines also go wherever std::mt19937 goes: last, std::shuffle
// and a standard distribution, whose values each standard library makes in
// its own way.
#include <sfmt.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <sstream>

int main() {
    sfmt::engine engine(20260101U);

    std::array<int, 10> cards{};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        cards[i] = static_cast<int>(i) + 1;
    }
    sfmt::shuffle(cards.begin(), cards.end(), engine);
    std::printf("shuffled:");
    for (const int card : cards) {
        std::printf(" %d", card);
    }
    std::printf("\n");

    sfmt::uniform_int_distribution<int> die(1, 6);
    std::printf("dice:");
    for (int i = 0; i < 8; ++i) {
        std::printf(" %d", die(engine));
    }
    std::printf("\n");

    // Save the engine, draw, then restore it and draw the same again.
    std::stringstream saved;
    saved << engine;
    sfmt::normal_distribution<double> height(170.0, 8.0);
    const double first = height(engine);
    saved >> engine;
    height.reset();
    std::printf("normal: %.3f, again after restoring: %.3f\n", first, height(engine));

    sfmt::engine64 wide(20260101U);
    sfmt::uniform_real_distribution<double> unit(0.0, 1.0);
    std::printf("uniform: %.6f\n", unit(wide));

    std::shuffle(cards.begin(), cards.end(), engine);
    std::uniform_int_distribution<int> standard_die(1, 6);
    std::printf("with the standard library's own algorithms: first card %d, a die %d\n", cards[0],
                standard_die(wide));
    // Output that could not be written is a failure, not a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sfmt_example_cpp: cannot write the output\n");
        return 1;
    }
    return 0;
}
