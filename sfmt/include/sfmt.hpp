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
//   sfmt::engine64 e(s)   the outputs of sfmt_seed(s) then sfmt_next64()
//   sfmt::engine::keyed(s, k), sfmt::engine64::keyed(s, k)
//                         the generator of sfmt_generator_seed_key(g, s, k)
//
// The engines never reach the library's assertion stop, whatever is done with
// their public members: they are always seeded, an engine64 only ever takes
// 64-bit values, and its state read from a stream must be at an even
// position. Needs C++11 or later.
#ifndef SFMT_HPP
#define SFMT_HPP

#include "SFMT.h"
#include "sfmt_random.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

namespace sfmt {

template <int Bits>
class basic_engine;

namespace detail {

// The largest fill in one call: a multiple of 4, within int32_t.
constexpr std::uint64_t FILL_CHUNK = std::uint64_t{1} << 30;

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
    if (a.cursor % 4 != b.cursor % 4) {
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
        // A sign is not part of a word: unsigned extraction would wrap "-1".
        is >> std::ws;
        const typename Traits::int_type next = is.peek();
        unsigned long long value = 0;
        if (Traits::eq_int_type(next, Traits::to_int_type(is.widen('-'))) ||
            Traits::eq_int_type(next, Traits::to_int_type(is.widen('+'))) || !(is >> value) ||
            value > 0xffffffffULL) {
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
    // A fill takes a multiple of this many results, and at least fill_least.
    static constexpr std::size_t fill_step = 4;
    static constexpr std::size_t fill_least = SFMT_PRIVATE_N32;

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
    static constexpr std::size_t fill_step = 2;
    static constexpr std::size_t fill_least = SFMT_PRIVATE_N32 / 2;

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
    // distance, in one jump over a long one (from a few million results on,
    // where the jump is the quicker).
    void discard(unsigned long long n) {
        advance(n);
    }

    // The same as discard(n), for any n below 2^64: some tens of
    // milliseconds at most, whatever n.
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
        for (; n > 0 && generator_.cursor != 0; n--) {
            *first++ = (*this)();
        }
        while (n >= width::fill_least) {
            const std::size_t take = static_cast<std::size_t>(
                n < detail::FILL_CHUNK ? n - n % width::fill_step : detail::FILL_CHUNK);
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

} // namespace sfmt

#endif // SFMT_HPP
