// The sfmt engines with the standard library: sfmt::engine goes wherever
// std::mt19937 goes, here into std::shuffle and the standard distributions;
// sfmt::engine64 gives 64-bit values, and real numbers with one draw each.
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
    std::shuffle(cards.begin(), cards.end(), engine);
    std::printf("shuffled:");
    for (const int card : cards) {
        std::printf(" %d", card);
    }
    std::printf("\n");

    std::uniform_int_distribution<int> die(1, 6);
    std::printf("dice:");
    for (int i = 0; i < 8; ++i) {
        std::printf(" %d", die(engine));
    }
    std::printf("\n");

    // Save the engine, draw, then restore it and draw the same again.
    std::stringstream saved;
    saved << engine;
    std::normal_distribution<double> height(170.0, 8.0);
    const double first = height(engine);
    saved >> engine;
    height.reset();
    std::printf("normal: %.3f, again after restoring: %.3f\n", first, height(engine));

    sfmt::engine64 wide(20260101U);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::printf("uniform: %.6f\n", unit(wide));
    return 0;
}
