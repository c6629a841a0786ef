// sfmt.hpp - the sfmt generator as standard C++ random number engines.
//
// sfmt::engine (32-bit results) and sfmt::engine64 (64-bit results) meet the
// standard's requirements for a random number engine, so they go wherever
// std::mt19937 and std::mt19937_64 go: the standard distributions,
// std::shuffle, std::generate. Both are sfmt::basic_engine, a small value
// class over one sfmt_generator (SFMT.h), for the two widths of a result:
// copying an engine forks its sequence, each thread may own engines of its
// own, nothing is allocated.
//
//   sfmt::engine e(s)     the outputs of sfmt_seed(s) then sfmt_next32()
//   sfmt::engine64 e(s)   for s below 2^32, the outputs of sfmt_seed(s) then
//                         sfmt_next64(); a larger s seeds from its halves
//   sfmt::engine::keyed(s, k), sfmt::engine64::keyed(s, k)
//                         the generator of sfmt_generator_seed_key(g, s, k)
//
// The engines never reach the library's assertion stop, whatever is done with
// their public members: they are always seeded, an engine64 only ever takes
// 64-bit values, and its state read from a stream must be at an even
// position. Needs C++11 or later.
//
// Below the engines, the library's own distributions (sfmt_random.h) as
// standard distribution classes for any generator: their values are the
// same on every platform, where those of <random>'s distributions are not.
#ifndef SFMT_HPP
#define SFMT_HPP

#include "SFMT.h"
#include "sfmt_random.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace sfmt {

template <int Bits>
class basic_engine;

namespace detail {

// The largest fill in one call: whole blocks, within int32_t.
constexpr std::uint64_t FILL_CHUNK =
    (std::uint64_t{1} << 30) - (std::uint64_t{1} << 30) % SFMT_PRIVATE_N32;

// Whether q.generate(first, last) takes 32-bit words.
template <typename Sseq, typename = void>
struct has_generate : std::false_type {};
template <typename Sseq>
struct has_generate<Sseq, decltype(static_cast<void>(std::declval<Sseq &>().generate(
                              static_cast<std::uint32_t *>(nullptr),
                              static_cast<std::uint32_t *>(nullptr))))> : std::true_type {};

// True for the seed sequences of the standard's seeding requirements, as the
// standard's engines tell them: not a type convertible to the result type
// (an integer, an enumeration, a class with a conversion), which seeds as
// that value; not an engine of either width nor a class derived from one,
// which copies or does not compile; and a type with a generate member.
template <typename Sseq, typename Result>
struct is_seed_sequence
    : std::integral_constant<
          bool,
          !std::is_convertible<Sseq &, Result>::value &&
              !std::is_base_of<basic_engine<32>, typename std::remove_cv<Sseq>::type>::value &&
              !std::is_base_of<basic_engine<64>, typename std::remove_cv<Sseq>::type>::value &&
              has_generate<Sseq>::value> {};

// Whether every value of Result is a value of Element: an integer type of
// at least as many value bits, or a binary floating type of at least as many
// digits; any other type only if it is made from Result without narrowing.
template <typename Element, typename Result, bool = std::is_arithmetic<Element>::value>
struct holds_exactly : std::integral_constant<bool, std::numeric_limits<Element>::radix == 2 &&
                                                        std::numeric_limits<Element>::digits >=
                                                            std::numeric_limits<Result>::digits> {};
template <typename Element, typename Result, typename = void>
struct list_initializable : std::false_type {};
template <typename Element, typename Result>
struct list_initializable<Element, Result,
                          decltype(static_cast<void>(Element{std::declval<Result>()}))>
    : std::true_type {};
template <typename Element, typename Result>
struct holds_exactly<Element, Result, false> : list_initializable<Element, Result> {};

// Whether generate(first, last) may write results into OutputIt: its value
// type must hold every result exactly. (An output iterator that names no
// value type takes the results as they are.)
template <typename OutputIt, typename Result,
          typename Element = typename std::iterator_traits<OutputIt>::value_type>
struct may_generate_into : std::integral_constant<bool, std::is_void<Element>::value ||
                                                            holds_exactly<Element, Result>::value> {
};

// Whether the next thing in the stream, after white space, is a sign: not
// part of an unsigned value in text, whose extraction would wrap "-1".
template <typename Char, typename Traits>
bool sign_follows(std::basic_istream<Char, Traits> &is) {
    is >> std::ws;
    const typename Traits::int_type next = is.peek();
    return Traits::eq_int_type(next, Traits::to_int_type(is.widen('-'))) ||
           Traits::eq_int_type(next, Traits::to_int_type(is.widen('+')));
}

// Puts back a stream's format flags and fill character on every way out,
// also when a failure throws through the stream's exceptions().
template <typename Stream>
class format_keeper {
  public:
    explicit format_keeper(Stream &stream)
        : stream_(stream), flags_(stream.flags()), fill_(stream.fill()) {}
    ~format_keeper() {
        stream_.flags(flags_);
        stream_.fill(fill_);
    }
    format_keeper(const format_keeper &) = delete;
    format_keeper &operator=(const format_keeper &) = delete;

  private:
    Stream &stream_;
    typename Stream::fmtflags flags_;
    typename Stream::char_type fill_;
};

// Seeds g from a seed sequence: 624 words of it, through the array seeding.
template <typename Sseq>
void seed_from(sfmt_generator &g, Sseq &q) {
    std::uint32_t words[SFMT_PRIVATE_N32];
    q.generate(words, words + SFMT_PRIVATE_N32);
    sfmt_generator_seed_array(&g, words, SFMT_PRIVATE_N32);
}

// Whether two seeded generators give the same outputs from now on. The
// outputs are lanes of four words read in order, and any 156 consecutive
// lanes fix all that follow: so the futures agree exactly when the two stand
// at the same place within a lane and agree on the next 628 words (which
// hold 156 whole lanes). A fill and the single draws of the same words leave
// different states with the same future; this is why the saved words are
// not compared.
inline bool equal(const sfmt_generator &a, const sfmt_generator &b) {
    if (a.idx_from_end % 4 != b.idx_from_end % 4) {
        return false;
    }
    sfmt_generator future_a = a;
    sfmt_generator future_b = b;
    for (int n = 0; n < SFMT_PRIVATE_N32 + 4; n++) {
        if (sfmt_generator_next32(&future_a) != sfmt_generator_next32(&future_b)) {
            return false;
        }
    }
    return true;
}

// The textual state: the saved words in decimal, one space between them.
template <typename Char, typename Traits>
std::basic_ostream<Char, Traits> &write(std::basic_ostream<Char, Traits> &os,
                                        const sfmt_generator &g) {
    std::uint32_t saved[SFMT_SAVED_WORDS];
    sfmt_generator_save(&g, saved);
    const format_keeper<std::basic_ostream<Char, Traits>> keeper(os);
    os.flags(std::ios_base::dec | std::ios_base::left);
    os.fill(os.widen(' '));
    os.width(0);
    for (int n = 0; n < SFMT_SAVED_WORDS; n++) {
        if (n > 0) {
            os << os.widen(' ');
        }
        os << saved[n];
    }
    return os;
}

// Reads a textual state into g; anything malformed sets failbit and leaves g
// as it was. even_only refuses an odd read position (for 64-bit engines).
template <typename Char, typename Traits>
std::basic_istream<Char, Traits> &read(std::basic_istream<Char, Traits> &is, sfmt_generator &g,
                                       bool even_only) {
    const format_keeper<std::basic_istream<Char, Traits>> keeper(is);
    is.flags(std::ios_base::dec | std::ios_base::skipws);
    std::uint32_t saved[SFMT_SAVED_WORDS];
    bool good = true;
    for (int n = 0; n < SFMT_SAVED_WORDS && good; n++) {
        unsigned long long value = 0;
        if (sign_follows(is) || !(is >> value) || value > 0xffffffffULL) {
            good = false;
        } else {
            saved[n] = static_cast<std::uint32_t>(value);
        }
    }
    if (good && even_only && saved[SFMT_PRIVATE_N32] % 2 != 0) {
        good = false;
    }
    if (good) {
        sfmt_generator candidate = g;
        good = sfmt_generator_load(&candidate, saved) == 0 && candidate.seeded != 0;
        if (good) {
            g = candidate;
        }
    }
    if (!good) {
        is.setstate(std::ios_base::failbit);
    }
    return is;
}

// What sets the two engines apart: the width of a result, and the draws,
// fills, seeding and advance that go with it.
template <int Bits>
struct width;

template <>
struct width<32> {
    typedef std::uint32_t result_type;
    // The results of one block: a fill takes at least one.
    static constexpr std::size_t block = SFMT_PRIVATE_N32;

    static result_type next(sfmt_generator &g) {
        return sfmt_generator_next32(&g);
    }
    static void fill(sfmt_generator &g, result_type *array, std::int32_t size) {
        sfmt_generator_fill32(&g, array, size);
    }
    // The same outputs as sfmt_seed(value) followed by sfmt_next32() calls.
    static void seed(sfmt_generator &g, result_type value) {
        sfmt_generator_seed(&g, value);
    }
    static void advance(sfmt_generator &g, unsigned long long results) {
        sfmt_generator_advance(&g, results);
    }
};

template <>
struct width<64> {
    typedef std::uint64_t result_type;
    static constexpr std::size_t block = SFMT_PRIVATE_N32 / 2;

    static result_type next(sfmt_generator &g) {
        return sfmt_generator_next64(&g);
    }
    static void fill(sfmt_generator &g, result_type *array, std::int32_t size) {
        sfmt_generator_fill64(&g, array, size);
    }
    // Below 2^32, the same outputs as sfmt_seed(value) followed by
    // sfmt_next64() calls; a larger value seeds from its two 32-bit halves,
    // low half first, through the array seeding, so that no bit of it is
    // lost.
    static void seed(sfmt_generator &g, result_type value) {
        if (value <= 0xffffffffU) {
            sfmt_generator_seed(&g, static_cast<std::uint32_t>(value));
        } else {
            const std::uint32_t halves[2] = {static_cast<std::uint32_t>(value),
                                             static_cast<std::uint32_t>(value >> 32)};
            sfmt_generator_seed_array(&g, halves, 2);
        }
    }
    // Two 32-bit outputs a result: two advances of n from 2^63 on.
    static void advance(sfmt_generator &g, unsigned long long results) {
        if (results >= std::uint64_t{1} << 63) {
            sfmt_generator_advance(&g, results);
            sfmt_generator_advance(&g, results);
        } else {
            sfmt_generator_advance(&g, 2 * static_cast<std::uint64_t>(results));
        }
    }
};

struct engine_access;

} // namespace detail

// A random number engine over one generator, with results of Bits bits:
// sfmt::engine and sfmt::engine64 below.
template <int Bits>
class basic_engine {
    typedef detail::width<Bits> width;

  public:
    typedef typename width::result_type result_type;

    // The seed of a default-constructed engine and of seed().
    static constexpr result_type default_seed = 5489U;

    static constexpr result_type min() {
        return 0;
    }
    static constexpr result_type max() {
        return static_cast<result_type>(~result_type{0});
    }

    basic_engine() {
        seed(default_seed);
    }
    explicit basic_engine(result_type value) {
        seed(value);
    }
    template <typename Sseq, typename = typename std::enable_if<
                                 detail::is_seed_sequence<Sseq, result_type>::value>::type>
    explicit basic_engine(Sseq &q) {
        seed(q);
    }

    // The engine that sfmt_generator_seed_key(g, seed, key) gives: for many
    // workers of one seed, each with a key of its own.
    static basic_engine keyed(std::uint64_t seed, std::uint64_t key) {
        basic_engine e{unseeded()};
        sfmt_generator_seed_key(&e.generator_, seed, key);
        return e;
    }

    void seed(result_type value = default_seed) {
        width::seed(generator_, value);
    }
    // 624 words of q, through sfmt_generator_seed_array.
    template <typename Sseq>
    typename std::enable_if<detail::is_seed_sequence<Sseq, result_type>::value>::type
    seed(Sseq &q) {
        detail::seed_from(generator_, q);
    }

    result_type operator()() {
        return width::next(generator_);
    }

    // Moves on by n results, as n calls would: block by block over a short
    // distance, in one jump over a long one (where the jump is the
    // quicker).
    void discard(unsigned long long n) {
        advance(n);
    }

    // The same as discard(n), for any n below 2^64, in a time that grows with
    // the number of bits of n, not with n.
    void advance(unsigned long long n) {
        width::advance(generator_, n);
    }

    // Moves on by k streams of 2^SFMT_STREAM_LOG2 32-bit outputs
    // (sfmt_generator_advance_streams): stream k of an engine seeded alike,
    // for a worker of its own. Both widths have the same streams.
    void advance_streams(unsigned long long k) {
        sfmt_generator_advance_streams(&generator_, k);
    }

    // Writes the next results into [first, last), exactly the values that
    // single calls would give; into contiguous words of the result type,
    // through the fills wherever a whole block or more is left. An element
    // type that cannot hold every result exactly (a narrower integer, float,
    // double for 64-bit results) does not compile.
    template <typename OutputIt, typename = typename std::enable_if<
                                     detail::may_generate_into<OutputIt, result_type>::value>::type>
    void generate(OutputIt first, OutputIt last) {
        for (; first != last; ++first) {
            *first = (*this)();
        }
    }
    void generate(result_type *first, result_type *last) {
        std::size_t n = static_cast<std::size_t>(last - first);
        for (; n > 0 && generator_.idx_from_end != 0; n--) {
            *first++ = (*this)();
        }
        // Whole blocks only: the state after them is then the one single
        // draws leave, and so is its saved or written form.
        while (n >= width::block) {
            const std::size_t take = static_cast<std::size_t>(
                n < detail::FILL_CHUNK ? n - n % width::block : detail::FILL_CHUNK);
            width::fill(generator_, first, static_cast<std::int32_t>(take));
            first += take;
            n -= take;
        }
        for (; n > 0; n--) {
            *first++ = (*this)();
        }
    }
    void generate(typename std::vector<result_type>::iterator first,
                  typename std::vector<result_type>::iterator last) {
        if (first != last) {
            generate(&*first, &*first + (last - first));
        }
    }

    // The C generator underneath, for the C interface's read-only operations
    // (sfmt_generator_save).
    const sfmt_generator &c_generator() const {
        return generator_;
    }

    friend bool operator==(const basic_engine &a, const basic_engine &b) {
        return detail::equal(a.generator_, b.generator_);
    }
    friend bool operator!=(const basic_engine &a, const basic_engine &b) {
        return !(a == b);
    }

    template <typename Char, typename Traits>
    friend std::basic_ostream<Char, Traits> &operator<<(std::basic_ostream<Char, Traits> &os,
                                                        const basic_engine &e) {
        return detail::write(os, e.generator_);
    }
    // A 64-bit engine takes only states at an even position, where its
    // draws cannot stop.
    template <typename Char, typename Traits>
    friend std::basic_istream<Char, Traits> &operator>>(std::basic_istream<Char, Traits> &is,
                                                        basic_engine &e) {
        return detail::read(is, e.generator_, Bits == 64);
    }

  private:
    struct unseeded {};
    // An engine that one of the seedings above is about to seed.
    explicit basic_engine(unseeded) {}

    // The distributions below take their words from the generator itself.
    friend struct detail::engine_access;

    sfmt_generator generator_;
};

#if __cplusplus < 201703L
// Before C++17 a static constexpr member used by reference needs a definition.
template <int Bits>
constexpr typename basic_engine<Bits>::result_type basic_engine<Bits>::default_seed;
#endif

// A random number engine with 32-bit results: the generator's 32-bit outputs.
typedef basic_engine<32> engine;

// A random number engine with 64-bit results: the generator's 64-bit
// outputs, two 32-bit outputs each, the first as the low half.
typedef basic_engine<64> engine64;

// ---- Distributions ------------------------------------------------------------
//
// The library's own distributions, with the standard's interface (param_type,
// reset, min, max, ==, !=, << and >>), for any uniform random bit generator:
//
//   sfmt::uniform_int_distribution<I>(a, b)   sfmt_generator_between
//   sfmt::uniform_real_distribution<R>(a, b)  a + (b - a) * v, v as
//                                             sfmt_generator_next_double
//   sfmt::normal_distribution<R>(mean, sd)    mean + sd * sfmt_generator_normal
//   sfmt::exponential_distribution<R>(lambda) sfmt_generator_exponential / lambda
//   sfmt::bernoulli_distribution(p)           v < p, v as above
//   sfmt::shuffle(first, last, g)             sfmt_generator_shuffle
//
// Their values depend on the generator's results alone, never on the
// standard library, compiler, flags or platform, and do not change within
// the library's major version. The integer algorithms are the templates
// below, which the library's C functions run too; every floating-point
// operation happens inside the library.
//
// How a generator's results become the 32-bit words the algorithms take:
// a generator of range [0, 2^32 - 1] (sfmt::engine, std::mt19937) gives one
// word a result; one of range [0, 2^64 - 1] (sfmt::engine64,
// std::mt19937_64) gives two, the low half first, so sfmt::engine64 gives the
// same words as sfmt::engine. A high half that a call leaves unused is
// dropped, so every call starts on a new result. Any other range is refused
// at compile time: std::independent_bits_engine<G, 32, std::uint32_t> makes
// such a generator's results into words.
//
// With sfmt::engine, each distribution gives exactly the values of the C
// function on a generator at the same place (same algorithm, same words),
// and sfmt::shuffle the same permutation as sfmt_generator_shuffle. With
// sfmt::engine64 the same holds for every call that starts at an even
// position, which is where engine64 always stands.
//
// Parameters outside the standard's preconditions (a > b, sd <= 0,
// lambda <= 0, p outside [0, 1], a b - a that is infinite in double, where
// the real values are computed, so that float takes any finite a <= b) throw
// std::invalid_argument; >> sets failbit on them. The real distributions
// take float and double (long double differs between platforms).

namespace detail {

// ---- The integer algorithms, over a source of 32-bit words -------------------
// A source is any type with std::uint32_t next().

// A 64-bit value: two words, the first as the low half.
template <typename Source>
std::uint64_t next_pair(Source &s) {
    const std::uint64_t low = s.next();
    return low | static_cast<std::uint64_t>(s.next()) << 32;
}

// Multiply and reject, for bound >= 1; see sfmt_generator_below32.
template <typename Source>
std::uint32_t below32_of_positive(Source &s, std::uint32_t bound) {
    std::uint64_t m = static_cast<std::uint64_t>(s.next()) * bound;
    std::uint32_t l = static_cast<std::uint32_t>(m);
    if (SFMT_PRIVATE_UNLIKELY(l < bound)) {
        const std::uint32_t t = static_cast<std::uint32_t>(0U - bound) % bound;
        while (l < t) {
            m = static_cast<std::uint64_t>(s.next()) * bound;
            l = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

// sfmt_generator_below32: bound 0 is the next word itself.
template <typename Source>
std::uint32_t below32(Source &s, std::uint32_t bound) {
    return bound == 0 ? s.next() : below32_of_positive(s, bound);
}

// The full 128-bit product of two 64-bit values.
struct wide_product {
    std::uint64_t high;
    std::uint64_t low;
};

inline wide_product multiply64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 uint128;
    const uint128 p = static_cast<uint128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t a0 = a & 0xffffffffU, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffU, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffU) + (p10 & 0xffffffffU);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & 0xffffffffU)};
#endif
}

// Multiply and reject over 64-bit values; see sfmt_generator_below64.
template <typename Source>
std::uint64_t below64(Source &s, std::uint64_t bound) {
    const std::uint64_t x = next_pair(s);
    if (bound == 0) {
        return x;
    }
    wide_product m = multiply64(x, bound);
    if (SFMT_PRIVATE_UNLIKELY(m.low < bound)) {
        const std::uint64_t t = (0 - bound) % bound;
        while (m.low < t) {
            m = multiply64(next_pair(s), bound);
        }
    }
    return m.high;
}

#if defined(__GNUC__)
#define SFMT_PRIVATE_NOINLINE __attribute__((noinline))
#else
#define SFMT_PRIVATE_NOINLINE
#endif

// offset_upto for ranges of 2^32 - 1 values or more, out of line so that the
// usual case stays small enough for the compiler to move its test out of a
// caller's loop.
template <typename Source>
SFMT_PRIVATE_NOINLINE std::uint64_t wide_offset_upto(Source &s, std::uint64_t lo, std::uint64_t r) {
    if (r < ~std::uint64_t{0}) {
        return lo + below64(s, r + 1);
    }
    return lo + next_pair(s);
}

// lo + a value uniform on [0, r], modulo 2^64; see sfmt_generator_between.
template <typename Source>
std::uint64_t offset_upto(Source &s, std::uint64_t lo, std::uint64_t r) {
    if (SFMT_PRIVATE_UNLIKELY(r >= 0xffffffffU)) {
        return wide_offset_upto(s, lo, r);
    }
    return lo + below32_of_positive(s, static_cast<std::uint32_t>(r + 1));
}

// Fisher-Yates from the last element down; see sfmt_generator_shuffle.
// swap(i, j) exchanges elements i and j.
template <typename Source, typename Swap>
void shuffle_positions(Source &s, std::uint64_t count, Swap swap) {
    for (std::uint64_t i = count; i-- > 1;) {
        swap(i, offset_upto(s, 0, i));
    }
}

// A real in [0, 1) with 53 random bits, as sfmt_generator_next_double makes
// it; every operation is exact, so no flag can change it.
template <typename Source>
double unit_real(Source &s) {
    const std::uint32_t a = s.next() >> 5;
    const std::uint32_t b = s.next() >> 6;
    return (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) *
           (1.0 / 9007199254740992.0);
}

// ---- Words from a generator ------------------------------------------------------

template <typename URBG>
struct word_width {
    typedef typename std::remove_reference<URBG>::type generator;
    static constexpr int value =
        generator::min() != 0                                                ? 0
        : static_cast<unsigned long long>(generator::max()) == 0xffffffffULL ? 32
        : static_cast<unsigned long long>(generator::max()) == ~0ULL         ? 64
                                                                             : 0;
};

template <typename URBG, int Bits = word_width<URBG>::value>
class words_of {
    static_assert(Bits != 0, "sfmt's distributions take generators of range [0, 2^32 - 1] or "
                             "[0, 2^64 - 1]; wrap others in std::independent_bits_engine<G, 32, "
                             "std::uint32_t>");

  public:
    explicit words_of(URBG &) {}
    std::uint32_t next() {
        return 0;
    }
};

template <typename URBG>
class words_of<URBG, 32> {
  public:
    explicit words_of(URBG &g) : g_(g) {}
    std::uint32_t next() {
        return static_cast<std::uint32_t>(g_());
    }

  private:
    URBG &g_;
};

template <typename URBG>
class words_of<URBG, 64> {
  public:
    explicit words_of(URBG &g) : g_(g), high_(0), pending_(false) {}
    std::uint32_t next() {
        if (pending_) {
            pending_ = false;
            return high_;
        }
        const std::uint64_t value = static_cast<std::uint64_t>(g_());
        high_ = static_cast<std::uint32_t>(value >> 32);
        pending_ = true;
        return static_cast<std::uint32_t>(value);
    }

  private:
    URBG &g_;
    std::uint32_t high_;
    bool pending_;
};

// A value uniform on [0, r] for r >= 2^32 - 1 from a generator's words, out
// of line with the generator itself, so that a caller's usual path takes the
// address of nothing.
template <typename URBG>
SFMT_PRIVATE_NOINLINE std::uint64_t wide_offset_of(URBG &g, std::uint64_t r) {
    words_of<URBG> words(g);
    return wide_offset_upto(words, 0, r);
}

// For the library's real samplers: the next word of a words_of.
template <typename Words>
std::uint32_t next_word_of(void *source) {
    return static_cast<Words *>(source)->next();
}

struct engine_access {
    template <int Bits>
    static sfmt_generator &generator(basic_engine<Bits> &e) {
        return e.generator_;
    }
};

// The standard samplers' values on any generator's words; on sfmt's engines
// straight from their generator (their samplers take words in pairs, so an
// engine64 stays at an even position).
template <typename URBG>
double standard_normal(URBG &g) {
    words_of<URBG> words(g);
    return sfmt_private_normal_of(next_word_of<words_of<URBG>>, &words);
}
template <int Bits>
double standard_normal(basic_engine<Bits> &e) {
    return sfmt_generator_normal(&engine_access::generator(e));
}
template <typename URBG>
double standard_exponential(URBG &g) {
    words_of<URBG> words(g);
    return sfmt_private_exponential_of(next_word_of<words_of<URBG>>, &words);
}
template <int Bits>
double standard_exponential(basic_engine<Bits> &e) {
    return sfmt_generator_exponential(&engine_access::generator(e));
}

// An integer as its 64-bit two's complement word, and back.
template <typename Int>
std::uint64_t to_word(Int value) {
    return static_cast<std::uint64_t>(value);
}
template <typename Int>
typename std::enable_if<std::is_signed<Int>::value, Int>::type from_word(std::uint64_t word) {
    const std::int64_t value = word <= 0x7fffffffffffffffULL
                                   ? static_cast<std::int64_t>(word)
                                   : -static_cast<std::int64_t>(~word) - 1;
    return static_cast<Int>(value);
}
template <typename Int>
typename std::enable_if<!std::is_signed<Int>::value, Int>::type from_word(std::uint64_t word) {
    return static_cast<Int>(word);
}

// lo + offset for an offset that keeps the sum within [lo, hi] of Int: in
// long long arithmetic for the narrower types (no conversion of an
// out-of-range value), in 64-bit words for the 64-bit ones.
template <typename Int>
typename std::enable_if<(sizeof(Int) < sizeof(long long)), Int>::type
plus_offset(Int lo, std::uint64_t offset) {
    return static_cast<Int>(static_cast<long long>(lo) + static_cast<long long>(offset));
}
template <typename Int>
typename std::enable_if<(sizeof(Int) >= sizeof(long long)), Int>::type
plus_offset(Int lo, std::uint64_t offset) {
    return from_word<Int>(to_word(lo) + offset);
}

// A double result as the distribution's type: rounded to float inside the
// library, where no caller's flag can leave the rounding out.
template <typename Real>
Real real_result(double x);
template <>
inline double real_result<double>(double x) {
    return x;
}
template <>
inline float real_result<float>(double x) {
    return sfmt_private_float(x);
}

// a < b as the processor compares them when the program runs. A program
// built with -Ofast runs with subnormals flushed to zero, so a subnormal
// bound compares as 0 and a result as 0, while the compiler may have
// evaluated a < b of constant bounds as IEEE arithmetic has it: a redraw
// waiting on both would never end.
template <typename Real>
bool less_when_run(Real a, Real b) {
    const volatile Real left = a;
    return left < b;
}

template <typename Real>
struct is_exact_real : std::integral_constant<bool, std::is_same<Real, float>::value ||
                                                        std::is_same<Real, double>::value> {};

// The parameters in text: decimal integers, reals with the digits that read
// back to the same value; the stream's flags restored on every way out.
template <typename Stream>
class saved_flags {
  public:
    explicit saved_flags(Stream &s) : s_(s), flags_(s.flags()), precision_(s.precision()) {}
    ~saved_flags() {
        s_.flags(flags_);
        s_.precision(precision_);
    }
    saved_flags(const saved_flags &) = delete;
    saved_flags &operator=(const saved_flags &) = delete;

  private:
    Stream &s_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
};

template <typename Char, typename Traits, typename T>
void write_values(std::basic_ostream<Char, Traits> &os, const T *values, int count) {
    saved_flags<std::basic_ostream<Char, Traits>> saved(os);
    os.flags(std::ios_base::dec | std::ios_base::left | std::ios_base::scientific);
    os.precision(std::numeric_limits<T>::max_digits10);
    os.width(0); // a width left on the stream would pad the first value
    for (int n = 0; n < count; n++) {
        if (n > 0) {
            os << os.widen(' ');
        }
        os << values[n];
    }
}

template <typename Char, typename Traits, typename T>
bool read_values(std::basic_istream<Char, Traits> &is, T *values, int count) {
    saved_flags<std::basic_istream<Char, Traits>> saved(is);
    is.flags(std::ios_base::dec | std::ios_base::skipws);
    for (int n = 0; n < count; n++) {
        if ((std::is_unsigned<T>::value && sign_follows(is)) || !(is >> values[n])) {
            return false;
        }
    }
    return true;
}

// Integers in text as the widest integer of their signedness, so that
// 8-bit types are not taken for characters.
template <typename Int>
using text_integer =
    typename std::conditional<std::is_signed<Int>::value, long long, unsigned long long>::type;

// Whether x is a NaN, told by its bits: a program built with
// -ffinite-math-only (which -Ofast turns on) compiles comparisons as if no
// NaN existed, so that !(x > 0) would take one.
inline bool is_nan(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7fffffffffffffffULL) > 0x7ff0000000000000ULL;
}
inline bool is_nan(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7fffffffU) > 0x7f800000U;
}

// Whether x is neither infinite nor a NaN, told by its bits as well.
inline bool is_finite(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7ff0000000000000ULL) != 0x7ff0000000000000ULL;
}
inline bool is_finite(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000U) != 0x7f800000U;
}

// A parameter that is finite and > 0. An infinite one could not be read back
// from the text that << writes for it.
template <typename Real>
bool is_finite_positive(Real x) {
    return is_finite(x) && x > 0;
}

inline bool is_probability(double p) {
    return !is_nan(p) && p >= 0 && p <= 1;
}

[[noreturn]] inline void invalid(const char *what) {
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
    throw std::invalid_argument(what);
#else
    // Built without exceptions: the same message, and the program ends.
    std::fprintf(stderr, "%s\n", what);
    std::abort();
#endif
}

} // namespace detail

template <typename IntType>
class uniform_int_distribution;
template <typename RealType>
class uniform_real_distribution;
template <typename RealType>
class normal_distribution;
template <typename RealType>
class exponential_distribution;
class bernoulli_distribution;

namespace detail {

// The parameters of a distribution in text, through what its Param keeps
// private for this: text_type and text_count (the type and number of the
// values written), to_text(values), and from_text(values, &p), which sets p
// only from values that make valid parameters.
struct param_text {
    template <typename Char, typename Traits, typename Param>
    static void write(std::basic_ostream<Char, Traits> &os, const Param &p) {
        typename Param::text_type values[Param::text_count];
        p.to_text(values);
        write_values(os, values, Param::text_count);
    }
    template <typename Char, typename Traits, typename Param>
    static bool read(std::basic_istream<Char, Traits> &is, Param *p) {
        typename Param::text_type values[Param::text_count];
        return read_values(is, values, Param::text_count) && Param::from_text(values, p);
    }
};

// What the distributions below have in common: their parameters, kept as
// one Param (the class's param_type), the members of the standard's
// requirements that only pass them on, and their text. Derived gives its
// constructors, operator()(g, p) (with a using-declaration for this
// operator()(g)), the parameters by name, min() and max().
template <typename Derived, typename Result, typename Param>
class distribution_base {
  public:
    // The distributions keep nothing between values.
    void reset() {}

    template <typename URBG>
    Result operator()(URBG &g) {
        return static_cast<Derived &>(*this)(g, p_);
    }

    Param param() const {
        return p_;
    }
    void param(const Param &p) {
        p_ = p;
    }

    friend bool operator==(const Derived &x, const Derived &y) {
        return x.param() == y.param();
    }
    friend bool operator!=(const Derived &x, const Derived &y) {
        return !(x == y);
    }
    template <typename Char, typename Traits>
    friend std::basic_ostream<Char, Traits> &operator<<(std::basic_ostream<Char, Traits> &os,
                                                        const Derived &d) {
        param_text::write(os, d.param());
        return os;
    }
    // Bad text sets failbit and leaves the distribution as it was.
    template <typename Char, typename Traits>
    friend std::basic_istream<Char, Traits> &operator>>(std::basic_istream<Char, Traits> &is,
                                                        Derived &d) {
        Param p;
        if (param_text::read(is, &p)) {
            d.param(p);
        } else {
            is.setstate(std::ios_base::failbit);
        }
        return is;
    }

  protected:
    explicit distribution_base(const Param &p) : p_(p) {}

  private:
    Param p_;
};

// The parameters of uniform_int_distribution: a <= b, in text as the widest
// integers of their signedness.
template <typename IntType>
class uniform_int_param {
  public:
    typedef uniform_int_distribution<IntType> distribution_type;
    explicit uniform_int_param(IntType a = 0, IntType b = std::numeric_limits<IntType>::max())
        : a_(a), b_(b) {
        if (b < a) {
            invalid("sfmt::uniform_int_distribution: a > b");
        }
    }
    IntType a() const {
        return a_;
    }
    IntType b() const {
        return b_;
    }
    friend bool operator==(const uniform_int_param &x, const uniform_int_param &y) {
        return x.a_ == y.a_ && x.b_ == y.b_;
    }
    friend bool operator!=(const uniform_int_param &x, const uniform_int_param &y) {
        return !(x == y);
    }

  private:
    friend struct param_text;
    typedef text_integer<IntType> text_type;
    enum { text_count = 2 };
    void to_text(text_type *values) const {
        values[0] = a_;
        values[1] = b_;
    }
    static bool from_text(const text_type *values, uniform_int_param *p) {
        if (values[0] <= values[1] && values[0] >= std::numeric_limits<IntType>::min() &&
            values[1] <= std::numeric_limits<IntType>::max()) {
            *p =
                uniform_int_param(static_cast<IntType>(values[0]), static_cast<IntType>(values[1]));
            return true;
        }
        return false;
    }

    IntType a_;
    IntType b_;
};

} // namespace detail

// Uniform on [a, b], both included, for any integer type but bool and the
// character types' kin wider than 64 bits: the algorithm of
// sfmt_generator_between (a + below32(b - a + 1) while b - a < 2^32 - 1).
template <typename IntType = int>
class uniform_int_distribution
    : public detail::distribution_base<uniform_int_distribution<IntType>, IntType,
                                       detail::uniform_int_param<IntType>> {
    static_assert(std::is_integral<IntType>::value && !std::is_same<IntType, bool>::value &&
                      sizeof(IntType) <= 8,
                  "sfmt::uniform_int_distribution takes an integer type of up to 64 bits");
    typedef detail::distribution_base<uniform_int_distribution, IntType,
                                      detail::uniform_int_param<IntType>>
        base;

  public:
    typedef IntType result_type;
    typedef detail::uniform_int_param<IntType> param_type;

    uniform_int_distribution() : uniform_int_distribution(0) {}
    explicit uniform_int_distribution(IntType a, IntType b = std::numeric_limits<IntType>::max())
        : base(param_type(a, b)) {}
    explicit uniform_int_distribution(const param_type &p) : base(p) {}

    using base::operator();
    template <typename URBG>
    result_type operator()(URBG &g, const param_type &p) {
        const std::uint64_t r = detail::to_word(p.b()) - detail::to_word(p.a());
        if (SFMT_PRIVATE_UNLIKELY(r >= 0xffffffffU)) {
            return detail::plus_offset(p.a(), detail::wide_offset_of(g, r));
        }
        // The words of this call live in registers: nothing takes their
        // address on the usual path.
        detail::words_of<URBG> words(g);
        return detail::plus_offset(
            p.a(), detail::below32_of_positive(words, static_cast<std::uint32_t>(r + 1)));
    }

    result_type a() const {
        return this->param().a();
    }
    result_type b() const {
        return this->param().b();
    }
    result_type min() const {
        return a();
    }
    result_type max() const {
        return b();
    }
};

namespace detail {

// The parameters of uniform_real_distribution: a <= b and b - a finite.
template <typename RealType>
class uniform_real_param {
  public:
    typedef uniform_real_distribution<RealType> distribution_type;
    explicit uniform_real_param(RealType a = 0, RealType b = 1) : a_(a), b_(b) {
        if (sfmt_private_reals_in_range(a, b) == 0) {
            invalid("sfmt::uniform_real_distribution: needs a <= b and b - a finite");
        }
    }
    RealType a() const {
        return a_;
    }
    RealType b() const {
        return b_;
    }
    friend bool operator==(const uniform_real_param &x, const uniform_real_param &y) {
        return x.a_ == y.a_ && x.b_ == y.b_;
    }
    friend bool operator!=(const uniform_real_param &x, const uniform_real_param &y) {
        return !(x == y);
    }

  private:
    friend struct param_text;
    typedef RealType text_type;
    enum { text_count = 2 };
    void to_text(text_type *values) const {
        values[0] = a_;
        values[1] = b_;
    }
    static bool from_text(const text_type *values, uniform_real_param *p) {
        if (sfmt_private_reals_in_range(values[0], values[1]) != 0) {
            *p = uniform_real_param(values[0], values[1]);
            return true;
        }
        return false;
    }

    RealType a_;
    RealType b_;
};

} // namespace detail

// Uniform on [a, b): a + (b - a) * v, with v in [0, 1) made from two words as
// sfmt_generator_next_double makes it, computed in double and, for float,
// rounded to float once; a result that rounds to b is drawn again. a == b
// gives a, or +0 when a is a zero of either sign.
template <typename RealType = double>
class uniform_real_distribution
    : public detail::distribution_base<uniform_real_distribution<RealType>, RealType,
                                       detail::uniform_real_param<RealType>> {
    static_assert(detail::is_exact_real<RealType>::value,
                  "sfmt::uniform_real_distribution takes float or double");
    typedef detail::distribution_base<uniform_real_distribution, RealType,
                                      detail::uniform_real_param<RealType>>
        base;

  public:
    typedef RealType result_type;
    typedef detail::uniform_real_param<RealType> param_type;

    uniform_real_distribution() : uniform_real_distribution(0) {}
    explicit uniform_real_distribution(RealType a, RealType b = 1) : base(param_type(a, b)) {}
    explicit uniform_real_distribution(const param_type &p) : base(p) {}

    using base::operator();
    template <typename URBG>
    result_type operator()(URBG &g, const param_type &p) {
        for (;;) {
            detail::words_of<URBG> words(g);
            const RealType r = detail::real_result<RealType>(
                sfmt_private_between_reals(p.a(), p.b(), detail::unit_real(words)));
            if (r < p.b() || !detail::less_when_run(p.a(), p.b())) {
                return r;
            }
        }
    }

    result_type a() const {
        return this->param().a();
    }
    result_type b() const {
        return this->param().b();
    }
    result_type min() const {
        return a();
    }
    result_type max() const {
        return b();
    }
};

namespace detail {

// The parameters of normal_distribution: mean finite, stddev finite and > 0.
// A NaN mean would also make a distribution unequal to itself.
template <typename RealType>
class normal_param {
  public:
    typedef normal_distribution<RealType> distribution_type;
    explicit normal_param(RealType mean = 0, RealType stddev = 1) : mean_(mean), stddev_(stddev) {
        if (!valid(mean, stddev)) {
            invalid("sfmt::normal_distribution: needs a finite mean and a finite stddev > 0");
        }
    }
    RealType mean() const {
        return mean_;
    }
    RealType stddev() const {
        return stddev_;
    }
    friend bool operator==(const normal_param &x, const normal_param &y) {
        return x.mean_ == y.mean_ && x.stddev_ == y.stddev_;
    }
    friend bool operator!=(const normal_param &x, const normal_param &y) {
        return !(x == y);
    }

  private:
    friend struct param_text;
    typedef RealType text_type;
    enum { text_count = 2 };
    void to_text(text_type *values) const {
        values[0] = mean_;
        values[1] = stddev_;
    }
    static bool valid(RealType mean, RealType stddev) {
        return is_finite(mean) && is_finite_positive(stddev);
    }
    static bool from_text(const text_type *values, normal_param *p) {
        if (valid(values[0], values[1])) {
            *p = normal_param(values[0], values[1]);
            return true;
        }
        return false;
    }

    RealType mean_;
    RealType stddev_;
};

} // namespace detail

// Normal with the given mean and standard deviation: mean + stddev * z, z
// the value of sfmt_generator_normal on the generator's words, computed in
// double and, for float, rounded to float once.
template <typename RealType = double>
class normal_distribution
    : public detail::distribution_base<normal_distribution<RealType>, RealType,
                                       detail::normal_param<RealType>> {
    static_assert(detail::is_exact_real<RealType>::value,
                  "sfmt::normal_distribution takes float or double");
    typedef detail::distribution_base<normal_distribution, RealType, detail::normal_param<RealType>>
        base;

  public:
    typedef RealType result_type;
    typedef detail::normal_param<RealType> param_type;

    normal_distribution() : normal_distribution(0) {}
    explicit normal_distribution(RealType mean, RealType stddev = 1)
        : base(param_type(mean, stddev)) {}
    explicit normal_distribution(const param_type &p) : base(p) {}

    using base::operator();
    template <typename URBG>
    result_type operator()(URBG &g, const param_type &p) {
        return detail::real_result<RealType>(
            sfmt_private_scaled(p.mean(), p.stddev(), detail::standard_normal(g)));
    }

    result_type mean() const {
        return this->param().mean();
    }
    result_type stddev() const {
        return this->param().stddev();
    }
    result_type min() const {
        return -std::numeric_limits<RealType>::infinity();
    }
    result_type max() const {
        return std::numeric_limits<RealType>::infinity();
    }
};

namespace detail {

// The parameter of exponential_distribution: lambda finite and > 0.
template <typename RealType>
class exponential_param {
  public:
    typedef exponential_distribution<RealType> distribution_type;
    explicit exponential_param(RealType lambda = 1) : lambda_(lambda) {
        if (!is_finite_positive(lambda)) {
            invalid("sfmt::exponential_distribution: needs a finite lambda > 0");
        }
    }
    RealType lambda() const {
        return lambda_;
    }
    friend bool operator==(const exponential_param &x, const exponential_param &y) {
        return x.lambda_ == y.lambda_;
    }
    friend bool operator!=(const exponential_param &x, const exponential_param &y) {
        return !(x == y);
    }

  private:
    friend struct param_text;
    typedef RealType text_type;
    enum { text_count = 1 };
    void to_text(text_type *values) const {
        values[0] = lambda_;
    }
    static bool from_text(const text_type *values, exponential_param *p) {
        if (is_finite_positive(values[0])) {
            *p = exponential_param(values[0]);
            return true;
        }
        return false;
    }

    RealType lambda_;
};

} // namespace detail

// Exponential with rate lambda: z / lambda, z the value of
// sfmt_generator_exponential on the generator's words, computed in double
// and, for float, rounded to float once.
template <typename RealType = double>
class exponential_distribution
    : public detail::distribution_base<exponential_distribution<RealType>, RealType,
                                       detail::exponential_param<RealType>> {
    static_assert(detail::is_exact_real<RealType>::value,
                  "sfmt::exponential_distribution takes float or double");
    typedef detail::distribution_base<exponential_distribution, RealType,
                                      detail::exponential_param<RealType>>
        base;

  public:
    typedef RealType result_type;
    typedef detail::exponential_param<RealType> param_type;

    exponential_distribution() : exponential_distribution(1) {}
    explicit exponential_distribution(RealType lambda) : base(param_type(lambda)) {}
    explicit exponential_distribution(const param_type &p) : base(p) {}

    using base::operator();
    template <typename URBG>
    result_type operator()(URBG &g, const param_type &p) {
        return detail::real_result<RealType>(
            sfmt_private_quotient(detail::standard_exponential(g), p.lambda()));
    }

    result_type lambda() const {
        return this->param().lambda();
    }
    result_type min() const {
        return 0;
    }
    result_type max() const {
        return std::numeric_limits<RealType>::infinity();
    }
};

namespace detail {

// The parameter of bernoulli_distribution: p in [0, 1].
class bernoulli_param {
  public:
    typedef bernoulli_distribution distribution_type;
    explicit bernoulli_param(double p = 0.5) : p_(p) {
        if (!is_probability(p)) {
            invalid("sfmt::bernoulli_distribution: p must be in [0, 1]");
        }
    }
    double p() const {
        return p_;
    }
    friend bool operator==(const bernoulli_param &x, const bernoulli_param &y) {
        return x.p_ == y.p_;
    }
    friend bool operator!=(const bernoulli_param &x, const bernoulli_param &y) {
        return !(x == y);
    }

  private:
    friend struct param_text;
    typedef double text_type;
    enum { text_count = 1 };
    void to_text(text_type *values) const {
        values[0] = p_;
    }
    static bool from_text(const text_type *values, bernoulli_param *p) {
        if (is_probability(values[0])) {
            *p = bernoulli_param(values[0]);
            return true;
        }
        return false;
    }

    double p_;
};

} // namespace detail

// true with probability p: v < p, with v in [0, 1) made from two words as
// sfmt_generator_next_double makes it (p = 1 is always true, p = 0 never).
class bernoulli_distribution
    : public detail::distribution_base<bernoulli_distribution, bool, detail::bernoulli_param> {
    typedef detail::distribution_base<bernoulli_distribution, bool, detail::bernoulli_param> base;

  public:
    typedef bool result_type;
    typedef detail::bernoulli_param param_type;

    bernoulli_distribution() : bernoulli_distribution(0.5) {}
    explicit bernoulli_distribution(double p) : base(param_type(p)) {}
    explicit bernoulli_distribution(const param_type &p) : base(p) {}

    using base::operator();
    template <typename URBG>
    result_type operator()(URBG &g, const param_type &p) {
        detail::words_of<URBG> words(g);
        return detail::unit_real(words) < p.p();
    }

    double p() const {
        return param().p();
    }
    result_type min() const {
        return false;
    }
    result_type max() const {
        return true;
    }
};

// Shuffles [first, last) by the algorithm of sfmt_generator_shuffle: with
// sfmt::engine or sfmt::engine64 seeded alike, the same permutation.
template <typename RandomIt, typename URBG>
void shuffle(RandomIt first, RandomIt last, URBG &&g) {
    typedef typename std::remove_reference<URBG>::type generator;
    typedef typename std::iterator_traits<RandomIt>::difference_type difference;
    detail::words_of<generator> words(g);
    detail::shuffle_positions(
        words, static_cast<std::uint64_t>(last - first), [first](std::uint64_t i, std::uint64_t j) {
            std::iter_swap(first + static_cast<difference>(i), first + static_cast<difference>(j));
        });
}

} // namespace sfmt

#endif // SFMT_HPP
