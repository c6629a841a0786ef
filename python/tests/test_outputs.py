"""The bit generator's draws against the library's recorded outputs, through
each way numpy and a user reach them, at even and odd positions."""

import numpy as np
import pytest
import sfmt

from conftest import RECORDED, TREE


def make(kind, seed):
    # An int seeds as sfmt_generator_seed, a list as sfmt_generator_seed_array.
    return sfmt.SFMT(seed)


def pairs(words):
    """64-bit values of consecutive words, the first as the low half."""
    return [words[i] | words[i + 1] << 32 for i in range(0, len(words) - 1, 2)]


def as_double(a, b):
    return ((a >> 5) * 67108864.0 + (b >> 6)) * (1.0 / 9007199254740992.0)


class Callbacks:
    """The functions numpy's Generator calls, reached the same way."""

    def __init__(self, bit_generator):
        self.bit_generator = bit_generator  # the interface holds no reference
        self.interface = bit_generator.ctypes
        self.state = self.interface.state

    def next_uint32(self):
        return self.interface.next_uint32(self.state)

    def next_uint64(self):
        return self.interface.next_uint64(self.state)

    def next_double(self):
        return self.interface.next_double(self.state)


BLOCK_IDS = [f"{kind} {seed if kind == 'seed' else len(seed)} next{width} {len(values)}"
             for kind, seed, width, values in RECORDED]


def test_the_recorded_file_is_read():
    assert {width for _, _, width, _ in RECORDED} == {32, 64}
    assert all(values for *_, values in RECORDED)


@pytest.mark.parametrize("kind, seed, width, values", RECORDED, ids=BLOCK_IDS)
def test_every_draw_gives_the_recorded_outputs(kind, seed, width, values):
    words = values if width == 32 else [half for v in values for half in (v & 0xFFFFFFFF, v >> 32)]
    # The bulk paths, in one piece and in pieces that start at odd places.
    assert make(kind, seed).random_uint32(len(words)).tolist() == words
    g = make(kind, seed)
    got = []
    for piece in (1, 2, 3, 623, 1250, 5):
        got += g.random_uint32(piece).tolist()
    n = min(len(got), len(words))
    assert got[:n] == words[:n]
    assert make(kind, seed).random_raw(len(words) // 2).tolist() == pairs(words)
    # The single draws numpy's Generator makes.
    c = Callbacks(make(kind, seed))
    assert [c.next_uint32() for _ in words] == words
    c = Callbacks(make(kind, seed))
    assert [c.next_uint64() for _ in range(len(words) // 2)] == pairs(words)
    c = Callbacks(make(kind, seed))
    assert [c.next_double() for _ in range(len(words) // 2)] == [
        as_double(a, b) for a, b in zip(words[0::2], words[1::2])
    ]


@pytest.mark.parametrize("kind, seed, width, values",
                         [b for b in RECORDED if b[2] == 32 and len(b[3]) > 1000],
                         ids=lambda v: str(v)[:20])
@pytest.mark.parametrize("drawn", [1, 3, 623, 625])
def test_64_bit_and_double_draws_at_odd_positions(kind, seed, width, values, drawn):
    rest = values[drawn:]
    g = make(kind, seed)
    g.random_uint32(drawn)
    assert g.random_raw(len(rest) // 2).tolist() == pairs(rest)

    g = make(kind, seed)
    g.random_uint32(drawn)
    c = Callbacks(g)
    assert [c.next_uint64() for _ in range(200)] == pairs(rest)[:200]
    assert [c.next_double() for _ in range(100)] == [
        as_double(a, b) for a, b in zip(rest[400:600:2], rest[401:601:2])
    ]

    g = make(kind, seed)
    g.random_uint32(drawn)
    assert np.random.Generator(g).random(100).tolist() == [
        as_double(a, b) for a, b in zip(rest[0:200:2], rest[1:201:2])
    ]


def test_shapes_and_empty_draws():
    g = sfmt.SFMT(7)
    words = sfmt.SFMT(7).random_uint32(24)
    assert g.random_uint32(0).shape == (0,)
    block = g.random_uint32((2, 3, 4))
    assert block.dtype == np.uint32 and block.shape == (2, 3, 4)
    assert block.reshape(-1).tolist() == words.tolist()
    g = sfmt.SFMT(7)
    raw = g.random_raw((3, 4))
    assert raw.dtype == np.uint64 and raw.reshape(-1).tolist() == pairs(words.tolist())
    assert g.random_raw(output=False) is None
    assert isinstance(g.random_raw(), int)


def test_the_package_is_the_installed_one():
    location = sfmt.__file__
    assert not location.startswith(str(TREE / "python")), location


def test_bulk_draws_in_pieces_across_blocks_and_fills():
    # Sizes around the fill's smallest (two blocks) and a size of several
    # fill calls, from positions all over the block; the reference is short
    # pieces, themselves held to single draws.
    pieces = [1, 1247, 1248, 1249, 3, 5000, 2, 1251, 623, 2 * 2**20 + 1001, 3 * 2**20 + 5]
    c = Callbacks(sfmt.SFMT(11))
    singles = np.array([c.next_uint32() for _ in range(20000)], dtype=np.uint32)
    short = sfmt.SFMT(11)
    reference = np.concatenate([short.random_uint32(p) for p in [7, 1000] * 12000])
    np.testing.assert_array_equal(reference[:20000], singles)

    g = sfmt.SFMT(11)
    words = np.concatenate([g.random_uint32(p) for p in pieces])
    np.testing.assert_array_equal(words, reference[: len(words)])
    g = sfmt.SFMT(11)
    g.random_uint32(1)
    raw = np.concatenate([g.random_raw(p) for p in pieces])
    halves = np.stack([raw & 0xFFFFFFFF, raw >> 32], axis=1).reshape(-1)
    np.testing.assert_array_equal(halves, reference[1 : 1 + len(halves)])
