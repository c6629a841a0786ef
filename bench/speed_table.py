#!/usr/bin/env python3
"""Turns the JSON of the two benchmark builds into the speed tables of bench/RESULTS.md.

    bench/speed_table.py DEFAULT.json NATIVE.json

Each JSON is Google Benchmark's --benchmark_out of sfmt_bench (the tree's
flags) and sfmt_bench_native (-march=native), run with repetitions in random
order; the tables use the fastest repetition of each case, which on a shared
machine is the one least disturbed by others. Times are nanoseconds per value: per 32-bit word for
the 32-bit cases and memcpy of 32-bit words, per 64-bit value for the 64-bit
ones. The ratios after each table are the ones the library is held to.

The engine table (generator values, the C++ engines, the standard
distributions) comes from the default build, in the same run.
"""
import json
import sys

PATHS = ["avx2", "vector", "scalar"]

# (row title, sfmt case per path or None, std case, boost case, memcpy case)
ROWS = [
    ("32-bit draws, summing loop", "BM_sum_sfmt_next32/{path}", "BM_sum<std::mt19937>",
     "BM_sum<boost::random::mt19937>", None),
    ("64-bit draws, summing loop", "BM_sum_sfmt_next64/{path}", "BM_sum<std::mt19937_64>",
     "BM_sum<boost::random::mt19937_64>", None),
    ("fill32, 624 words", "BM_sfmt_fill32/{path}/624", "BM_loop_fill<std::mt19937>/624",
     "BM_loop_fill<boost::random::mt19937>/624", "BM_memcpy<uint32_t>/624"),
    ("fill32, 64 KiB", "BM_sfmt_fill32/{path}/16384", "BM_loop_fill<std::mt19937>/16384",
     "BM_loop_fill<boost::random::mt19937>/16384", "BM_memcpy<uint32_t>/16384"),
    ("fill32, 4 MiB", "BM_sfmt_fill32/{path}/1048576", "BM_loop_fill<std::mt19937>/1048576",
     "BM_loop_fill<boost::random::mt19937>/1048576", "BM_memcpy<uint32_t>/1048576"),
    ("fill64, 624 words", "BM_sfmt_fill64/{path}/312", "BM_loop_fill<std::mt19937_64>/312",
     "BM_loop_fill<boost::random::mt19937_64>/312", "BM_memcpy<uint64_t>/312"),
    ("fill64, 64 KiB", "BM_sfmt_fill64/{path}/8192", "BM_loop_fill<std::mt19937_64>/8192",
     "BM_loop_fill<boost::random::mt19937_64>/8192", "BM_memcpy<uint64_t>/8192"),
    ("fill64, 4 MiB", "BM_sfmt_fill64/{path}/524288", "BM_loop_fill<std::mt19937_64>/524288",
     "BM_loop_fill<boost::random::mt19937_64>/524288", "BM_memcpy<uint64_t>/524288"),
]

# Single draws, each value through DoNotOptimize, on the library's own path.
SINGLE = [
    ("32-bit draws, each value published", "BM_sfmt_next32", "BM_next<std::mt19937>",
     "BM_next<boost::random::mt19937>"),
    ("32-bit draws, a call each (SFMT_NO_INLINE_DRAWS)", "BM_sfmt_next32_call",
     "BM_next<std::mt19937>", "BM_next<boost::random::mt19937>"),
    ("64-bit draws, each value published", "BM_sfmt_next64", "BM_next<std::mt19937_64>",
     "BM_next<boost::random::mt19937_64>"),
]


def fastest(path):
    with open(path) as f:
        report = json.load(f)
    times = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "iteration" and "per_value" in b:
            t = b["per_value"] * 1e9
            times[b["run_name"]] = min(t, times.get(b["run_name"], t))
    return times


def ns(times, name):
    return "%.3f" % times[name] if name in times else "–"


def table(title, times):
    lines = ["**%s**" % title, "",
             "| ns per value | sfmt AVX2 | sfmt vector | sfmt scalar | std | boost | memcpy |",
             "|---|---|---|---|---|---|---|"]
    for row, sfmt, std, boost, copy in ROWS:
        cells = [ns(times, sfmt.format(path=p)) for p in PATHS]
        cells += [ns(times, std), ns(times, boost), ns(times, copy) if copy else ""]
        lines.append("| %s | %s |" % (row, " | ".join(cells)))
    for row, sfmt, std, boost in SINGLE:
        lines.append("| %s | %s (own choice) | | | %s | %s | |" %
                     (row, ns(times, sfmt), ns(times, std), ns(times, boost)))
    return "\n".join(lines)


def ratio(times_a, a, times_b, b):
    if a not in times_a or b not in times_b:
        return "–"
    return "%.2f" % (times_b[b] / times_a[a])


def targets(default, native):
    lines = ["| ratio (fastest repetitions, one run) | measured | at least |", "|---|---|---|"]
    checks = [
        ("fill32 64 KiB, vector path against scalar path (default build)",
         default, "BM_sfmt_fill32/vector/16384", default, "BM_sfmt_fill32/scalar/16384", "2.5"),
        ("fill32 64 KiB, vector path against a std::mt19937 loop (default build)",
         default, "BM_sfmt_fill32/vector/16384", default, "BM_loop_fill<std::mt19937>/16384", "15"),
        ("fill32 64 KiB, AVX2 path against scalar path (default build)",
         default, "BM_sfmt_fill32/avx2/16384", default, "BM_sfmt_fill32/scalar/16384", "3.5"),
        ("summing loop of sfmt_next32 (AVX2) against boost::random::mt19937 (default build)",
         default, "BM_sum_sfmt_next32/avx2", default, "BM_sum<boost::random::mt19937>", "2"),
        ("summing loop of sfmt_next32 (AVX2) against boost::random::mt19937 (-march=native)",
         native, "BM_sum_sfmt_next32/avx2", native, "BM_sum<boost::random::mt19937>", "2"),
        ("summing loop of sfmt_next32 (AVX2) against std::mt19937 (-march=native)",
         native, "BM_sum_sfmt_next32/avx2", native, "BM_sum<std::mt19937>", "2"),
        ("memcpy of 4 MiB against fill32 of 4 MiB, AVX2 (default build)",
         default, "BM_sfmt_fill32/avx2/1048576", default, "BM_memcpy<uint32_t>/1048576",
         "1 / 1.5 = 0.67"),
        ("memcpy of 4 MiB against fill32 of 4 MiB, vector (default build)",
         default, "BM_sfmt_fill32/vector/1048576", default, "BM_memcpy<uint32_t>/1048576",
         "1 / 1.5 = 0.67"),
        ("memcpy of 4 MiB against fill64 of 4 MiB, AVX2 (default build)",
         default, "BM_sfmt_fill64/avx2/524288", default, "BM_memcpy<uint64_t>/524288",
         "1 / 1.5 = 0.67"),
    ]
    for title, ta, a, tb, b, least in checks:
        lines.append("| %s | %s | %s |" % (title, ratio(ta, a, tb, b), least))
    return "\n".join(lines)


# (row title, sfmt case, standard engine, its case) for the engine table.
ENGINE_ROWS = [
    ("`sfmt_next32()`, the process-wide inline draw", "BM_sfmt_next32", None, None),
    ("`sfmt_generator_next32(&g)`", "BM_value<sfmt_generator_next32>", None, None),
    ("`sfmt::engine` `operator()`", "BM_next<sfmt::engine>", "std::mt19937",
     "BM_next<std::mt19937>"),
    ("`sfmt_next64()`, the process-wide inline draw", "BM_sfmt_next64", None, None),
    ("`sfmt_generator_next64(&g)`", "BM_value<sfmt_generator_next64>", None, None),
    ("`sfmt::engine64` `operator()`", "BM_next<sfmt::engine64>", "std::mt19937_64",
     "BM_next<std::mt19937_64>"),
    ("`uniform_int_distribution<int>(1, 6)`, 32-bit engines", "BM_die<sfmt::engine>",
     "std::mt19937", "BM_die<std::mt19937>"),
    ("`uniform_int_distribution<int>(1, 6)`, 64-bit engines", "BM_die<sfmt::engine64>",
     "std::mt19937_64", "BM_die<std::mt19937_64>"),
    ("`uniform_real_distribution<double>`, 32-bit engines", "BM_unit_double<sfmt::engine>",
     "std::mt19937", "BM_unit_double<std::mt19937>"),
    ("`uniform_real_distribution<double>`, 64-bit engines", "BM_unit_double<sfmt::engine64>",
     "std::mt19937_64", "BM_unit_double<std::mt19937_64>"),
    ("`sfmt_generator_next_double(&g)` (two 32-bit outputs)",
     "BM_value<sfmt_generator_next_double>", None, None),
    ("`sfmt_generator_next_float(&g)` (one 32-bit output)",
     "BM_value<sfmt_generator_next_float>", None, None),
]

# (title, case, the process-wide inline draw it must stay within 10 % of)
ENGINE_WITHIN = [
    ("`sfmt_generator_next32(&g)` against `sfmt_next32()`", "BM_value<sfmt_generator_next32>",
     "BM_sfmt_next32"),
    ("`sfmt::engine` `operator()` against `sfmt_next32()`", "BM_next<sfmt::engine>",
     "BM_sfmt_next32"),
    ("`sfmt_generator_next64(&g)` against `sfmt_next64()`", "BM_value<sfmt_generator_next64>",
     "BM_sfmt_next64"),
    ("`sfmt::engine64` `operator()` against `sfmt_next64()`", "BM_next<sfmt::engine64>",
     "BM_sfmt_next64"),
]


def engine_table(times):
    lines = ["| operation | sfmt | standard engine | times faster |", "|---|---|---|---|"]
    for title, sfmt, engine, case in ENGINE_ROWS:
        if engine is None:
            lines.append("| %s | %s | | |" % (title, ns(times, sfmt)))
        else:
            lines.append("| %s | %s | `%s` %s | %s |" % (title, ns(times, sfmt), engine,
                                                         ns(times, case),
                                                         ratio(times, sfmt, times, case)))
    lines += ["", "| ratio (fastest repetitions, one run) | measured | held to |",
              "|---|---|---|"]
    for title, case, inline in ENGINE_WITHIN:
        lines.append("| time of %s | %s | at most 1.10 |" %
                     (title, ratio(times, inline, times, case)))
    for title, sfmt, engine, case in ENGINE_ROWS:
        if engine is not None and "distribution" in title:
            lines.append("| %s through %s against `%s` | %s | at least 2 |" %
                         ("`sfmt::engine64`" if "64" in engine else "`sfmt::engine`",
                          title.rsplit(", ", 1)[0], engine, ratio(times, sfmt, times, case)))
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    default, native = fastest(sys.argv[1]), fastest(sys.argv[2])
    print(table("Default build (-O3, the tree's flags): sfmt_bench", default))
    print()
    print(table("-march=native: sfmt_bench_native", native))
    print()
    print(targets(default, native))
    print()
    print(engine_table(default))


if __name__ == "__main__":
    main()
