// sfmt_distribution_stats: checks the library's distributions against their
// exact laws on n values each (10^8 unless told) and prints the results as
// Markdown tables, each with its p-value:
//
//   below32     chi-square of the counts for bounds 3 and 6 (one cell per
//               value), 2^31 + 1 and 2^32 - 1 (1024 ranges of equal width,
//               each split by the low bit; a modulo method is biased
//               against the upper part of the range for the first);
//   normal,     Kolmogorov-Smirnov distance from the exact distribution
//   exponential function, and the first four raw moments against their
//               exact values (z-scores from the exact variance of x^k);
//   normal      the counts beyond 4, 6 and 8 standard deviations on each
//               side against the exact probabilities (Poisson);
//   shuffle     chi-square of the 120 orders of 5 elements.
//
// Each check draws from a generator of its own, keyed by its number
// (sfmt_generator_seed_key(g, seed, check)). The exit status is 1 when a
// p-value falls below 10^-6, which a correct distribution gives once in a
// million runs, and 0 otherwise. The p-values come from the plain formulas
// below (regularized gamma functions, the Kolmogorov series), written for
// this program; its own libm erfc and exp are used, which is fine for a
// statistic, though not for the library's values.
//
// usage: sfmt_distribution_stats [VALUES [SEED]]
#include "SFMT.h"
#include "sfmt_random.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double FAILING_P = 1e-6;
bool any_failed = false;

// ---- p-values -----------------------------------------------------------------

// The regularized lower incomplete gamma function P(a, x), by its series
// below a + 1 and by the continued fraction of Q = 1 - P above.
double gamma_p(double a, double x) {
    if (x <= 0) {
        return 0;
    }
    const double log_prefix = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < 100000; n++) {
            term *= x / (a + n);
            sum += term;
            if (term < sum * 1e-16) {
                break;
            }
        }
        return sum * std::exp(log_prefix);
    }
    // Lentz's method for the continued fraction of Q.
    const double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; i++) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16) {
            break;
        }
    }
    return 1 - std::exp(log_prefix) * h;
}

// P(chi-square with dof degrees of freedom >= x).
double chi_square_p(double x, int dof) {
    return 1 - gamma_p(dof / 2.0, x / 2);
}

// P(sqrt(n) D >= t) for the Kolmogorov-Smirnov distance D of n values, with
// Stephens' correction of t for finite n.
double kolmogorov_p(double d, double n) {
    const double t = (std::sqrt(n) + 0.12 + 0.11 / std::sqrt(n)) * d;
    if (t < 0.2) {
        return 1;
    }
    double sum = 0;
    for (int k = 1; k < 200; k++) {
        const double term = std::exp(-2.0 * k * k * t * t);
        sum += (k % 2 == 1 ? 2 : -2) * term;
        if (term < 1e-17) {
            break;
        }
    }
    return std::min(1.0, std::max(0.0, sum));
}

// Two-sided p-value of a standard normal z-score.
double z_p(double z) {
    return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

// Two-sided p-value of a Poisson count k with mean lambda: twice the
// smaller tail, at most 1.
double poisson_p(uint64_t k, double lambda) {
    // P(X <= k) and P(X >= k) by summing the terms in logarithms.
    double below = 0;
    double at = 0;
    for (uint64_t i = 0; i <= k; i++) {
        const double term = std::exp(static_cast<double>(i) * std::log(lambda) - lambda -
                                     std::lgamma(static_cast<double>(i) + 1));
        below += term;
        at = term;
    }
    const double above = 1 - below + at;
    return std::min(1.0, 2 * std::min(below, above));
}

const char *verdict(double p) {
    if (p < FAILING_P) {
        any_failed = true;
        return "**fails**";
    }
    return "passes";
}

// ---- below32 -------------------------------------------------------------------

// Chi-square of n values of below32(bound) over cells of known probability.
void check_below32(sfmt_generator &g, uint32_t bound, uint64_t n) {
    // Cells: each value for a small bound; else 1024 ranges of equal width
    // by low bit.
    const bool per_value = bound <= 1024;
    const int ranges = per_value ? static_cast<int>(bound) : 1024;
    const int cells = per_value ? ranges : 2 * ranges;
    std::vector<uint64_t> count(static_cast<size_t>(cells), 0);
    std::vector<uint32_t> values(1U << 16);
    // Range r holds the values from bound * r / ranges, rounded down.
    const auto range_start = [&](int r) {
        return static_cast<uint64_t>(bound) * static_cast<uint64_t>(r) /
               static_cast<uint64_t>(ranges);
    };
    for (uint64_t done = 0; done < n;) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(values.size(), n - done));
        sfmt_generator_fill_below32(&g, values.data(), take, bound);
        for (size_t i = 0; i < take; i++) {
            const uint32_t v = values[i];
            if (per_value) {
                count[v]++;
            } else {
                int r = static_cast<int>(static_cast<uint64_t>(v) * ranges / bound);
                // The rounding of the division may put v one range off.
                while (r + 1 < ranges && range_start(r + 1) <= v) {
                    r++;
                }
                while (range_start(r) > v) {
                    r--;
                }
                count[static_cast<size_t>(2 * r + static_cast<int>(v & 1U))]++;
            }
        }
        done += take;
    }
    double chi2 = 0;
    for (int c = 0; c < cells; c++) {
        double probability;
        if (per_value) {
            probability = 1.0 / bound;
        } else {
            // The values of range c / 2 whose low bit is c % 2.
            const uint64_t lo = range_start(c / 2);
            const uint64_t hi = range_start(c / 2 + 1);
            const uint64_t bit = static_cast<uint64_t>(c % 2);
            const uint64_t first = lo + ((lo & 1U) != bit ? 1 : 0);
            const uint64_t members = first >= hi ? 0 : (hi - first + 1) / 2;
            probability = static_cast<double>(members) / bound;
        }
        const double expected = probability * static_cast<double>(n);
        const double d = static_cast<double>(count[static_cast<size_t>(c)]) - expected;
        chi2 += d * d / expected;
    }
    const double p = chi_square_p(chi2, cells - 1);
    std::printf("| %" PRIu32 " | %d %s | %.1f | %d | %.4g | %s |\n", bound, ranges,
                per_value ? "values" : "ranges x low bit", chi2, cells - 1, p, verdict(p));
}

// ---- Reals ------------------------------------------------------------------------

struct law {
    const char *name;
    void (*fill)(sfmt_generator *g, double *out, size_t n);
    double (*cdf)(double x);
    double raw_moment[4]; // E[x^k], k = 1..4
    double moment_var[4]; // Var[x^k] = E[x^2k] - E[x^k]^2
};

double normal_cdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

double exponential_cdf(double x) {
    return x <= 0 ? 0 : -std::expm1(-x);
}

const law LAWS[] = {
    // Normal: E[x^k] = 0, 1, 0, 3; E[x^6] = 15, E[x^8] = 105.
    {"normal", sfmt_generator_fill_normal, normal_cdf, {0, 1, 0, 3}, {1, 2, 15, 96}},
    // Exponential: E[x^k] = k!; E[x^2k] = (2k)!.
    {"exponential",
     sfmt_generator_fill_exponential,
     exponential_cdf,
     {1, 2, 6, 24},
     {2 - 1, 24 - 4, 720 - 36, 40320 - 576}},
};

// The moments, the tails and the KS distance of n values of one law; the
// values are sorted in place for the last.
void check_law(const law &l, sfmt_generator &g, std::vector<double> &x) {
    const uint64_t n = x.size();
    l.fill(&g, x.data(), x.size());
    // Sums of x^k in blocks, so that rounding stays small beside the noise.
    double sum[4] = {0, 0, 0, 0};
    constexpr size_t BLOCK = 1 << 12;
    for (size_t start = 0; start < x.size(); start += BLOCK) {
        double block[4] = {0, 0, 0, 0};
        const size_t end = std::min(x.size(), start + BLOCK);
        for (size_t i = start; i < end; i++) {
            const double v = x[i];
            const double v2 = v * v;
            block[0] += v;
            block[1] += v2;
            block[2] += v2 * v;
            block[3] += v2 * v2;
        }
        for (int k = 0; k < 4; k++) {
            sum[k] += block[k];
        }
    }
    const double dn = static_cast<double>(n);
    std::printf(
        "\n%s, moments:\n\n| k | mean of x^k | exact | z | p | |\n|---|---|---|---|---|---|\n",
        l.name);
    for (int k = 0; k < 4; k++) {
        const double mean = sum[k] / dn;
        const double z = (mean - l.raw_moment[k]) / std::sqrt(l.moment_var[k] / dn);
        const double p = z_p(z);
        std::printf("| %d | %.6f | %g | %.2f | %.4g | %s |\n", k + 1, mean, l.raw_moment[k], z, p,
                    verdict(p));
    }
    const double mean = sum[0] / dn;
    const double variance = sum[1] / dn - mean * mean;
    const double third = sum[2] / dn - 3 * mean * sum[1] / dn + 2 * mean * mean * mean;
    const double fourth = sum[3] / dn - 4 * mean * sum[2] / dn + 6 * mean * mean * sum[1] / dn -
                          3 * mean * mean * mean * mean;
    std::printf("\n(mean %.6f, variance %.6f, skewness %.6f, excess kurtosis %.6f)\n", mean,
                variance, third / std::pow(variance, 1.5), fourth / (variance * variance) - 3);

    if (l.cdf == normal_cdf) {
        std::printf("\nnormal, tails:\n\n| beyond | side | count | expected | p | |\n"
                    "|---|---|---|---|---|---|\n");
        for (const double t : {4.0, 6.0, 8.0}) {
            uint64_t above = 0;
            uint64_t below = 0;
            for (const double v : x) {
                above += v > t ? 1 : 0;
                below += v < -t ? 1 : 0;
            }
            // Each side's exact probability, 1 - Phi(t).
            const double expected = 0.5 * std::erfc(t / std::sqrt(2.0)) * dn;
            for (const auto &side : {std::make_pair("+", above), std::make_pair("-", below)}) {
                const double p = poisson_p(side.second, expected);
                std::printf("| %g sd | %s | %" PRIu64 " | %.4g | %.4g | %s |\n", t, side.first,
                            side.second, expected, p, verdict(p));
            }
        }
    }

    std::sort(x.begin(), x.end());
    double d = 0;
    for (size_t i = 0; i < x.size(); i++) {
        const double f = l.cdf(x[i]);
        d = std::max(
            d, std::max(f - static_cast<double>(i) / dn, static_cast<double>(i + 1) / dn - f));
    }
    const double p = kolmogorov_p(d, dn);
    std::printf("\n%s, Kolmogorov-Smirnov: D = %.3g, sqrt(n) D = %.4f, p = %.4g, %s\n", l.name, d,
                std::sqrt(dn) * d, p, verdict(p));
}

// ---- Shuffle --------------------------------------------------------------------------

void check_shuffle(sfmt_generator &g, uint64_t n) {
    std::vector<uint64_t> count(120, 0);
    for (uint64_t s = 0; s < n; s++) {
        unsigned char order[5] = {0, 1, 2, 3, 4};
        sfmt_generator_shuffle(&g, order, 5, 1);
        // The order's rank among the 120, in the factorial number system.
        int rank = 0;
        for (int i = 0; i < 5; i++) {
            int smaller = 0;
            for (int j = i + 1; j < 5; j++) {
                smaller += order[j] < order[i] ? 1 : 0;
            }
            rank = rank * (5 - i) + smaller;
        }
        count[static_cast<size_t>(rank)]++;
    }
    const double expected = static_cast<double>(n) / 120;
    double chi2 = 0;
    uint64_t least = n;
    uint64_t most = 0;
    for (const uint64_t c : count) {
        const double d = static_cast<double>(c) - expected;
        chi2 += d * d / expected;
        least = std::min(least, c);
        most = std::max(most, c);
    }
    const double p = chi_square_p(chi2, 119);
    std::printf("\nshuffle of 5 elements, %" PRIu64
                " shuffles: counts of the 120 orders from %" PRIu64 " to %" PRIu64
                " (expected %.1f), chi-square %.1f on 119 degrees of freedom, "
                "p = %.4g, %s\n",
                n, least, most, expected, chi2, p, verdict(p));
}

// Reads text that is decimal digits alone, with no sign and no space, as a
// number up to max (strtoull would take "-5" as 2^64 - 5 and cap an
// overflow). Returns false for anything else.
bool read_number(const char *text, uint64_t max, uint64_t *value) {
    uint64_t n = 0;
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; text++) {
        if (*text < '0' || *text > '9') {
            return false;
        }
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (n > (max - digit) / 10) {
            return false;
        }
        n = n * 10 + digit;
    }
    *value = n;
    return true;
}

// The values of one law are held at once, 8 bytes each: 10^9 of them take
// 8 GB.
constexpr uint64_t MOST_VALUES = 1000000000ULL;

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: sfmt_distribution_stats [VALUES [SEED]]\n"
                    "  VALUES: values per check, 1000 to %" PRIu64 " (default 100000000)\n"
                    "  SEED: the seed of the checks' generators (default 20261220)\n"
                    "Checks the library's distributions against their exact laws and prints\n"
                    "the results as Markdown tables; status 1 when a p-value is below 1e-6.\n",
                    MOST_VALUES);
        return 0;
    }
    if (argc > 3) {
        std::fprintf(stderr, "usage: sfmt_distribution_stats [VALUES [SEED]]\n");
        return 2;
    }
    uint64_t n = 100000000ULL;
    if (argc > 1 && (!read_number(argv[1], MOST_VALUES, &n) || n < 1000)) {
        std::fprintf(stderr,
                     "sfmt_distribution_stats: VALUES must be a number from 1000 to %" PRIu64 "\n",
                     MOST_VALUES);
        return 2;
    }
    uint64_t seed = 20261220ULL;
    if (argc > 2 && !read_number(argv[2], UINT64_MAX, &seed)) {
        std::fprintf(stderr,
                     "sfmt_distribution_stats: SEED must be a number from 0 to %" PRIu64 "\n",
                     UINT64_MAX);
        return 2;
    }
    std::printf("%" PRIu64 " values per check, seed %" PRIu64 "; check number c draws from "
                "sfmt_generator_seed_key(g, seed, c).\n\n",
                n, seed);

    uint64_t check = 0;
    sfmt_generator g;
    std::printf(
        "below32, chi-square:\n\n| bound | cells | chi-square | degrees of freedom | p | |\n"
        "|---|---|---|---|---|---|\n");
    for (const uint32_t bound : {3U, 6U, 0x80000001U, 0xffffffffU}) {
        sfmt_generator_seed_key(&g, seed, check++);
        check_below32(g, bound, n);
    }
    std::vector<double> x(static_cast<size_t>(n));
    for (const law &l : LAWS) {
        sfmt_generator_seed_key(&g, seed, check++);
        check_law(l, g, x);
    }
    sfmt_generator_seed_key(&g, seed, check++);
    check_shuffle(g, n);

    std::printf("\n%s\n",
                any_failed ? "some p-value is below 1e-6" : "every p-value is above 1e-6");
    // A report cut short must not pass for a finished one.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "sfmt_distribution_stats: cannot write the results\n");
        return 1;
    }
    return any_failed ? 1 : 0;
}
