"""The library's own distributions and keyed seeding: for the same state,
the values of the C functions, and the same number of outputs taken."""

import math

import numpy as np
import pytest
import sfmt

from conftest import numpy_draws

# name: (the method's arguments, library_outputs' draw, the dtype of an array)
DRAWS = {
    "below32 6": ((6,), ("below32", 6), np.uint32),
    "below32 3 * 2**30 (rejections)": ((3 * 2**30,), ("below32", 3 * 2**30), np.uint32),
    "below32 0 (the outputs)": ((0,), ("below32", 0), np.uint32),
    "below64 10**18": ((10**18,), ("below64", 10**18), np.uint64),
    "below64 2**63 + 1 (rejections)": ((2**63 + 1,), ("below64", 2**63 + 1), np.uint64),
    "between 1 6": ((1, 6), ("between", 1, 6), np.int64),
    "between 6 1 (reversed)": ((6, 1), ("between", 6, 1), np.int64),
    "between the whole range": ((-(2**63), 2**63 - 1), ("between", -(2**63), 2**63 - 1), np.int64),
    "between -5 2**40": ((-5, 2**40), ("between", -5, 2**40), np.int64),
    "double": ((), ("double",), np.float64),
    "normal": ((), ("normal",), np.float64),
    "exponential": ((), ("exponential",), np.float64),
}


def method_of(name):
    return getattr(sfmt.SFMT, name.split()[0])


@pytest.mark.parametrize("name", DRAWS)
@pytest.mark.parametrize("drawn", [0, 1, 623])
def test_distributions_are_the_libraries(library_outputs, name, drawn):
    args, draw, dtype = DRAWS[name]
    expected, after = library_outputs.run(20261220, drawn=drawn, count=3000, draw=draw)

    g = sfmt.SFMT(20261220)
    g.random_uint32(drawn)
    values = method_of(name)(g, *args, size=3000)
    assert values.dtype == dtype and values.shape == (3000,)
    assert values.tolist() == expected
    assert g.random_uint32(4).tolist() == after

    g = sfmt.SFMT(20261220)
    g.random_uint32(drawn)
    singles = [method_of(name)(g, *args) for _ in range(3000)]
    assert all(type(v) is type(expected[0]) for v in singles)
    assert singles == expected
    assert g.random_uint32(4).tolist() == after


@pytest.mark.parametrize("drawn", [0, 1])
def test_numpy_draws_continue_after_a_distribution(library_outputs, drawn):
    # Rejections change the parity of the position; the 64-bit draws that
    # follow must still be the library's two outputs each.
    g = sfmt.SFMT(20261220)
    g.random_uint32(drawn)
    g.below32(3 * 2**30, size=5001)
    _, after = library_outputs.run(20261220, drawn=drawn, count=5001, draw=("below32", 3 * 2**30))
    words = sfmt.SFMT(1)
    words.state = g.state
    following = words.random_uint32(200).tolist()
    assert following[:4] == after
    assert numpy_draws(g)[:100] == [a | b << 32 for a, b in zip(following[0::2], following[1::2])]


@pytest.mark.parametrize("count", [0, 1, 2, 52, 1000])
def test_shuffle_is_the_libraries(library_outputs, count):
    expected, after = library_outputs.run(7, drawn=1, count=count, draw=("shuffle",))
    g = sfmt.SFMT(7)
    g.random_uint32(1)
    items = np.arange(count, dtype=np.uint32)
    assert g.shuffle(items) is None
    assert items.tolist() == expected
    assert g.random_uint32(4).tolist() == after


def test_shuffle_moves_whole_rows():
    g = sfmt.SFMT(7)
    rows = np.arange(30, dtype=np.int16).reshape(10, 3)
    g.shuffle(rows)
    order = sfmt.SFMT(7)
    index = np.arange(10, dtype=np.uint32)
    order.shuffle(index)
    assert rows.tolist() == np.arange(30, dtype=np.int16).reshape(10, 3)[index].tolist()


@pytest.mark.parametrize(
    "x, error",
    [
        pytest.param([1, 2, 3], TypeError, id="list"),
        pytest.param(np.array(5), ValueError, id="0-d"),
        pytest.param(np.arange(10)[::2], ValueError, id="strided"),
        pytest.param(np.arange(10).reshape(2, 5).T, ValueError, id="transposed"),
    ],
)
def test_shuffle_refuses_what_it_cannot_shuffle_in_place(x, error):
    with pytest.raises(error, match="x"):
        sfmt.SFMT(1).shuffle(x)


@pytest.mark.parametrize("name", DRAWS)
@pytest.mark.parametrize("size", [(2, 3), (3, 1, 700), (0,)], ids=str)
def test_a_shaped_draw_is_the_flat_draw_in_order(name, size):
    args, _, dtype = DRAWS[name]
    flat = sfmt.SFMT(3)
    expected = method_of(name)(flat, *args, size=math.prod(size))
    g = sfmt.SFMT(3)
    values = method_of(name)(g, *args, size=size)
    assert values.dtype == dtype and values.shape == size
    assert values.reshape(-1).tolist() == expected.tolist()
    assert g.random_uint32(4).tolist() == flat.random_uint32(4).tolist()


@pytest.mark.parametrize(
    "call, error, name",
    [
        (lambda g: g.below32(-1), ValueError, "bound"),
        (lambda g: g.below32(2**32), ValueError, "bound"),
        (lambda g: g.below32(1.5), TypeError, "bound"),
        (lambda g: g.below32(True), TypeError, "bound"),
        (lambda g: g.below64(2**64), ValueError, "bound"),
        (lambda g: g.between(-(2**63) - 1, 0), ValueError, "lo"),
        (lambda g: g.between(0, 2**63), ValueError, "hi"),
        (lambda g: g.between(0, "6"), TypeError, "hi"),
    ],
    ids=["below32 -1", "below32 2**32", "below32 float", "below32 bool", "below64 2**64", "between lo",
         "between hi", "between text"],
)
def test_bad_arguments_are_refused_by_name(call, error, name):
    with pytest.raises(error, match=name):
        call(sfmt.SFMT(1))


@pytest.mark.parametrize("seed, key", [(0, 0), (20261220, 1), (2**64 - 1, 2**64 - 1), (5, 2**63)])
def test_keyed_is_the_libraries(library_outputs, seed, key):
    g = sfmt.SFMT.keyed(seed, key)
    assert isinstance(g, sfmt.SFMT)
    assert g.random_uint32(1300).tolist() == library_outputs((seed, key), count=1300)


def test_keys_give_other_generators():
    firsts = {tuple(sfmt.SFMT.keyed(1, key).random_uint32(4).tolist()) for key in range(64)}
    assert len(firsts) == 64


@pytest.mark.parametrize(
    "seed, key, error, name",
    [(-1, 0, ValueError, "seed"), (0, 2**64, ValueError, "key"), (0.5, 0, TypeError, "seed"),
     (0, None, TypeError, "key"), (True, 2, TypeError, "seed")],
)
def test_bad_keyed_seeds_are_refused_by_name(seed, key, error, name):
    with pytest.raises(error, match=name):
        sfmt.SFMT.keyed(seed, key)
