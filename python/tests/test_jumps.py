"""advance and jumped against draws and against the C library."""

import copy
import pickle

import numpy as np
import pytest
import sfmt

from conftest import numpy_draws


@pytest.mark.parametrize("drawn", [0, 1, 624])
@pytest.mark.parametrize("delta", [0, 1, 2, 623, 624, 625, 5001, 10**7 + 1])
def test_advance_is_drawing(drawn, delta):
    g = sfmt.SFMT(3)
    g.random_uint32(drawn)
    drawing = copy.deepcopy(g)
    drawing.random_uint32(delta)
    assert g.advance(delta) is g
    assert numpy_draws(g) == numpy_draws(drawing)


@pytest.mark.parametrize(
    "seed, drawn, delta",
    [
        (20261220, 0, 10**7 + 1),
        (20261220, 5, 2**40 + 3),
        (0, 1, 2**63),
        (4294967295, 623, 2**64 - 1),
    ],
)
def test_long_advances_are_the_libraries(library_outputs, seed, drawn, delta):
    g = sfmt.SFMT(seed)
    g.random_uint32(drawn)
    g.advance(delta)
    assert g.random_uint32(700).tolist() == library_outputs(seed, drawn=drawn, advance=delta, count=700)


@pytest.mark.parametrize("seed, drawn, jumps", [(1, 0, 1), (20261220, 7, 3), (5, 624, 2**63 + 11)])
def test_jumped_moves_on_by_streams_like_the_library(library_outputs, seed, drawn, jumps):
    g = sfmt.SFMT(seed)
    g.random_uint32(drawn)
    before = g.state["words"].tolist()
    jumped = g.jumped(jumps)
    assert isinstance(jumped, sfmt.SFMT) and jumped is not g
    copied = copy.deepcopy(jumped)
    assert jumped.random_uint32(700).tolist() == library_outputs(seed, drawn=drawn, streams=jumps, count=700)
    # Its draws at an odd position, too, where drawn is odd.
    assert numpy_draws(copied)[:100] == [
        w[0] | w[1] << 32 for w in zip(*[iter(library_outputs(seed, drawn=drawn, streams=jumps, count=200))] * 2)
    ]
    assert g.state["words"].tolist() == before


def test_jumped_by_default_is_one_stream_and_zero_is_a_copy():
    assert sfmt.STREAM_LOG2 == 128
    g = sfmt.SFMT(9)
    assert g.jumped().random_raw(10).tolist() == g.jumped(1).random_raw(10).tolist()
    assert g.jumped(0).random_raw(10).tolist() == copy.deepcopy(g).random_raw(10).tolist()
    # Two streams on is one stream on, twice.
    assert g.jumped(2).random_raw(10).tolist() == g.jumped().jumped().random_raw(10).tolist()
    # The count by name: k, or numpy's jumps.
    assert g.jumped(k=3).random_raw(10).tolist() == g.jumped(3).random_raw(10).tolist()
    assert g.jumped(jumps=3).random_raw(10).tolist() == g.jumped(3).random_raw(10).tolist()


@pytest.mark.parametrize(
    "call, error, name",
    [
        (lambda g: g.advance(-1), ValueError, "delta"),
        (lambda g: g.advance(2**64), ValueError, "delta"),
        (lambda g: g.advance(1.0), TypeError, "delta"),
        (lambda g: g.advance("5"), TypeError, "delta"),
        (lambda g: g.advance(True), TypeError, "delta"),
        (lambda g: g.jumped(-1), ValueError, "k must"),
        (lambda g: g.jumped(2**64), ValueError, "k must"),
        (lambda g: g.jumped(0.5), TypeError, "k must"),
        (lambda g: g.jumped(True), TypeError, "k must"),
        (lambda g: g.jumped(jumps=-1), ValueError, "jumps must"),
        (lambda g: g.jumped(1, jumps=1), TypeError, "k or jumps"),
    ],
    ids=["advance -1", "advance 2**64", "advance float", "advance text", "advance bool", "jumped -1",
         "jumped 2**64", "jumped float", "jumped bool", "jumped jumps=-1", "jumped k and jumps"],
)
def test_bad_counts_are_refused_by_name(call, error, name):
    g = sfmt.SFMT(2)
    expected = copy.deepcopy(g).random_raw(5).tolist()
    with pytest.raises(error, match=name):
        call(g)
    assert g.random_raw(5).tolist() == expected


def test_derived_generators_have_seed_sequences_of_their_own():
    # numpy spawns children from a bit generator's seed sequence: streams and
    # keys that shared one would spawn the same children.
    parent = sfmt.SFMT(7)
    derived = [parent.jumped(1), parent.jumped(2), sfmt.SFMT.keyed(7, 1), sfmt.SFMT.keyed(7, 2)]
    entropies = [g._seed_seq.entropy for g in [parent] + derived]
    assert len(set(entropies)) == len(entropies)
    # A copy keeps the original's, so that it spawns what the original would.
    for original in (parent, derived[0]):
        for clone in (copy.deepcopy(original), pickle.loads(pickle.dumps(original)),
                      pickle.loads(pickle.dumps(np.random.Generator(original))).bit_generator):
            assert clone._seed_seq.entropy == original._seed_seq.entropy
            assert numpy_draws(clone) == numpy_draws(copy.deepcopy(original))
