"""numpy's Generator on the bit generator: its methods run, and their
values are those of the draws beneath."""

import copy
import ctypes
import pickle
import threading

import numpy as np
import pytest
import sfmt


def test_generator_methods_run_and_repeat_for_a_seed():
    rng = np.random.Generator(sfmt.SFMT(20261220))
    again = np.random.Generator(sfmt.SFMT(20261220))

    dice = rng.integers(1, 7, 10000)
    assert dice.min() == 1 and dice.max() == 6
    assert np.bincount(dice)[1:].min() > 1400
    uniform = rng.random(10000)
    assert 0.0 <= uniform.min() and uniform.max() < 1.0 and abs(uniform.mean() - 0.5) < 0.02
    normal = rng.standard_normal(10000)
    assert abs(normal.mean()) < 0.05 and abs(normal.std() - 1.0) < 0.05
    deck = np.arange(52)
    rng.shuffle(deck)
    assert sorted(deck.tolist()) == list(range(52)) and deck.tolist() != list(range(52))

    assert again.integers(1, 7, 10000).tolist() == dice.tolist()
    assert again.random(10000).tolist() == uniform.tolist()
    assert again.standard_normal(10000).tolist() == normal.tolist()
    again_deck = np.arange(52)
    again.shuffle(again_deck)
    assert again_deck.tolist() == deck.tolist()


def test_generator_integers_take_the_32_bit_outputs():
    # A range of at most 32 bits takes 32-bit draws: with the full range,
    # the values are the outputs themselves.
    words = sfmt.SFMT(4).random_uint32(1000).tolist()
    rng = np.random.Generator(sfmt.SFMT(4))
    assert rng.integers(0, 2**32, 1000, dtype=np.uint32).tolist() == words
    rng = np.random.Generator(sfmt.SFMT(4))
    halves = rng.integers(0, 2**64, 500, dtype=np.uint64, endpoint=False).tolist()
    assert halves == [words[i] | words[i + 1] << 32 for i in range(0, 1000, 2)]


def draw_function(result):
    return ctypes.CFUNCTYPE(result, ctypes.c_void_p)


class BitGen(ctypes.Structure):
    """numpy's bitgen_t, as C and Cython code reach it through the capsule."""

    _fields_ = [
        ("state", ctypes.c_void_p),
        ("next_uint64", draw_function(ctypes.c_uint64)),
        ("next_uint32", draw_function(ctypes.c_uint32)),
        ("next_double", draw_function(ctypes.c_double)),
        ("next_raw", draw_function(ctypes.c_uint64)),
    ]


def bitgen_of(bit_generator):
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return BitGen.from_address(get_pointer(bit_generator.capsule, b"BitGenerator"))


@pytest.mark.parametrize("drawn", [0, 1])
def test_the_capsule_draws_as_the_bit_generator_does(drawn):
    bit_generator = sfmt.SFMT(20261220)
    bit_generator.random_uint32(drawn)
    equal = copy.deepcopy(bit_generator)
    raw = equal.random_raw(700).tolist()
    words = equal.random_uint32(1203).tolist()
    rest = words[3:]
    pairs = list(zip(rest[0::2], rest[1::2]))

    bitgen = bitgen_of(bit_generator)
    assert [bitgen.next_raw(bitgen.state) for _ in range(700)] == raw
    assert [bitgen.next_uint32(bitgen.state) for _ in range(3)] == words[:3]
    # From an odd position now, where drawn is even.
    assert [bitgen.next_uint64(bitgen.state) for _ in range(300)] == [a | b << 32 for a, b in pairs[:300]]
    assert [bitgen.next_double(bitgen.state) for _ in range(300)] == [
        ((a >> 5) * 67108864.0 + (b >> 6)) * (1.0 / 9007199254740992.0) for a, b in pairs[300:]
    ]


def test_the_lock_keeps_threads_from_sharing_a_draw():
    bit_generator = sfmt.SFMT(8)
    rng = np.random.Generator(bit_generator)
    assert rng.bit_generator.lock is bit_generator.lock
    results = []

    def draw():
        results.append(rng.integers(0, 2**32, 200000, dtype=np.uint32))

    threads = [threading.Thread(target=draw) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    drawn = np.sort(np.concatenate(results))
    expected = np.sort(sfmt.SFMT(8).random_uint32(800000))
    np.testing.assert_array_equal(drawn, expected)


@pytest.mark.parametrize("method", ["random_raw", "random_uint32"])
def test_bulk_draws_take_the_lock(method):
    bit_generator = sfmt.SFMT(8)
    with bit_generator.lock:
        done = []
        thread = threading.Thread(target=lambda: done.append(getattr(bit_generator, method)(10)))
        thread.start()
        thread.join(0.2)
        assert not done
    thread.join()
    assert len(done[0]) == 10


def test_the_lock_holder_may_read_and_move_the_whole_state():
    # Code that draws through the C interface holds the lock; the state, the
    # advance, the jump and pickling must not wait on it then.
    bit_generator = sfmt.SFMT(8)
    done = []

    def under_the_lock():
        with bit_generator.lock:
            bit_generator.state = bit_generator.state
            bit_generator.advance(5)
            bit_generator.jumped()
            pickle.loads(pickle.dumps(bit_generator))
            copy.deepcopy(bit_generator)
            done.append(True)

    thread = threading.Thread(target=under_the_lock, daemon=True)
    thread.start()
    thread.join(10)
    assert done == [True]
