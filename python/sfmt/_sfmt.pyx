# The sfmt generator as a numpy bit generator. The draws are the library's
# own inline functions and its fills, compiled into this module from the
# library's sources: every value is the one the C library gives for the same
# seed and position.
import numbers
import operator

import numpy as np

cimport numpy as cnp
from cpython.mem cimport PyMem_RawFree, PyMem_RawMalloc
from libc.stdint cimport int32_t, uint32_t, uint64_t, uintptr_t
from libc.string cimport memcpy, memset
from numpy.random cimport BitGenerator, SeedSequence
from numpy.random.bit_generator import ISeedSequence

cnp.import_array()

cdef extern from "SFMT.h" nogil:
    ctypedef struct sfmt_generator:
        pass
    int SFMT_SAVED_WORDS
    int SFMT_STREAM_LOG2
    void sfmt_generator_seed(sfmt_generator *g, uint32_t seed)
    void sfmt_generator_seed_array(sfmt_generator *g, const uint32_t *seed_words, int32_t seed_length)
    uint32_t sfmt_generator_next32(sfmt_generator *g)
    double sfmt_generator_next_double(sfmt_generator *g)
    void sfmt_generator_fill32(sfmt_generator *g, uint32_t *array, int32_t size)
    int sfmt_generator_advance(sfmt_generator *g, uint64_t n)
    int sfmt_generator_advance_streams(sfmt_generator *g, uint64_t k)
    void sfmt_generator_save(const sfmt_generator *g, uint32_t *words)
    int sfmt_generator_load(sfmt_generator *g, const uint32_t *words)
    const char *sfmt_id_string()
    const char *sfmt_version()

cdef extern from *:
    """
    #if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ || \\
        defined(_M_X64) || defined(_M_IX86) || defined(_M_ARM64)
    #define SFMT_PY_LITTLE_ENDIAN 1
    #else
    #define SFMT_PY_LITTLE_ENDIAN 0
    #endif
    """
    int SFMT_PY_LITTLE_ENDIAN

cdef extern from "_draws.h" nogil:
    ctypedef struct sfmt_py_generator:
        sfmt_generator generator
        int odd
    uint32_t sfmt_py_next32(void *state)
    uint64_t sfmt_py_next64(void *state)
    double sfmt_py_next_double(void *state)

# The words of one block, and the fills' limits: a 32-bit fill takes a
# multiple of 4 words, at least one block, and counts them in an int32_t; a
# longer output is filled in pieces of CHUNK words.
DEF N32 = 624
DEF CHUNK = 1 << 20

SAVED_WORDS = SFMT_SAVED_WORDS
STREAM_LOG2 = SFMT_STREAM_LOG2
ID_STRING = sfmt_id_string().decode("ascii")
LIBRARY_VERSION = sfmt_version().decode("ascii")


# ---- Bulk output -------------------------------------------------------------

cdef uint32_t read_position(const sfmt_generator *g) nogil:
    # The number of the current block's words already drawn, 0 to 624.
    cdef uint32_t words[626]
    sfmt_generator_save(g, words)
    return words[N32]


cdef void put_words(sfmt_py_generator *p, uint32_t *out, size_t n) nogil:
    # The next n 32-bit outputs, from any position: single draws up to the
    # end of the block, then the fill (which writes the block straight into
    # out), then single draws for the few words left.
    cdef sfmt_generator *g = &p.generator
    cdef size_t i = 0
    cdef size_t head, bulk, part
    if n >= 2 * N32:
        head = N32 - read_position(g)
        while i < head:
            out[i] = sfmt_generator_next32(g)
            i += 1
        bulk = (n - i) & ~(<size_t>3)
        while bulk > 0:
            # Every piece is a multiple of 4 and at least a block long.
            part = bulk if bulk <= 2 * CHUNK else CHUNK
            sfmt_generator_fill32(g, out + i, <int32_t>part)
            i += part
            bulk -= part
    while i < n:
        out[i] = sfmt_generator_next32(g)
        i += 1
    p.odd ^= <int>(n & 1)


cdef void put_uint64(sfmt_py_generator *p, uint64_t *out, size_t n) nogil:
    # n 64-bit values of two outputs each, the first as the low half. In
    # little-endian memory that is the 32-bit stream itself.
    cdef size_t i
    if SFMT_PY_LITTLE_ENDIAN:
        put_words(p, <uint32_t *>out, 2 * n)
    else:
        for i in range(n):
            out[i] = sfmt_py_next64(p)


# ---- Arguments ---------------------------------------------------------------

cdef object check_count(object value, str name):
    """value as an int in [0, 2**64), or TypeError/ValueError naming it."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} must be an int in [0, 2**64), not {type(value).__name__}")
    value = operator.index(value)
    if not 0 <= value < 2**64:
        raise ValueError(f"{name} must be in [0, 2**64), not {value}")
    return value


cdef object seed_words_of(object seed):
    """The words a seed stands for: an int, or a uint32 array for the
    array seeding; TypeError or ValueError naming the argument otherwise."""
    if isinstance(seed, ISeedSequence):
        return np.ascontiguousarray(seed.generate_state(N32, np.uint32), dtype=np.uint32)
    if isinstance(seed, np.ndarray) and seed.ndim == 0:
        seed = seed[()]
    if isinstance(seed, (bool, np.bool_)):
        raise TypeError("seed must be an int in [0, 2**32) or a sequence of them, not bool")
    if isinstance(seed, numbers.Integral):
        value = operator.index(seed)
        if not 0 <= value < 2**32:
            raise ValueError(f"seed must be in [0, 2**32), not {value}")
        return value
    if isinstance(seed, (str, bytes, bytearray, numbers.Number)) or not hasattr(seed, "__len__"):
        raise TypeError(
            "seed must be None, an int in [0, 2**32), a sequence of such ints or a "
            f"numpy.random.SeedSequence, not {type(seed).__name__}"
        )
    if np.ndim(seed) != 1:
        raise ValueError("seed: a sequence of seed words must be flat")
    values = list(seed)
    for i, word in enumerate(values):
        if isinstance(word, (bool, np.bool_)) or not isinstance(word, numbers.Integral):
            raise TypeError(f"seed[{i}] must be an int in [0, 2**32), not {type(word).__name__}")
        if not 0 <= operator.index(word) < 2**32:
            raise ValueError(f"seed[{i}] must be in [0, 2**32), not {word}")
    if len(values) >= 2**31:
        raise ValueError("seed: at most 2**31 - 1 seed words")
    return np.array([operator.index(word) for word in values], dtype=np.uint32)


cdef object saved_words_of(object state):
    """The 626 words of a state dict, or ValueError."""
    if not isinstance(state, dict):
        raise TypeError(f"state must be a dict, not {type(state).__name__}")
    if state.get("bit_generator") != "SFMT":
        raise ValueError(f"state: 'bit_generator' must be 'SFMT', not {state.get('bit_generator')!r}")
    if "words" not in state:
        raise ValueError("state: no 'words'")
    words = np.asarray(state["words"])
    if words.shape != (SFMT_SAVED_WORDS,):
        raise ValueError(f"state: 'words' must hold {SFMT_SAVED_WORDS} words, not shape {words.shape}")
    if words.dtype.kind not in "iu":
        raise ValueError(f"state: 'words' must be integers, not {words.dtype}")
    if (words.dtype.kind == "i" and words.min() < 0) or words.max() > 0xFFFFFFFF:
        raise ValueError("state: 'words' must be 32-bit unsigned values")
    words = np.ascontiguousarray(words, dtype=np.uint32)
    if words[N32 + 1] != 1:
        raise ValueError("state: not the state of a seeded generator (words[625] must be 1)")
    if words[N32] > N32:
        raise ValueError(f"state: read position {words[N32]} above {N32}")
    if not words[:N32].any():
        raise ValueError("state: the 624 state words are all zero")
    return words


# ---- The bit generator -------------------------------------------------------

cdef class SFMT(BitGenerator):
    """SFMT(seed=None)

    The sfmt generator as a numpy bit generator, for numpy.random.Generator.

    seed: an int in [0, 2**32) seeds as sfmt_generator_seed; a sequence of
    such ints as sfmt_generator_seed_array; a numpy.random.SeedSequence gives
    624 words to the array seeding; None takes those from a SeedSequence of
    the operating system's entropy. Anything else raises TypeError or
    ValueError.

    A 32-bit draw is one output of the generator, a 64-bit draw two (the
    first as the low half), a double sfmt_generator_next_double: for the
    same seed, the same values as the C library in the same order.
    """

    cdef void *memory
    cdef sfmt_py_generator *py
    cdef sfmt_generator *rng

    def __cinit__(self, *args, **kwargs):
        # The generator wants 16-byte alignment, more than Python promises
        # for an object's fields.
        self.memory = PyMem_RawMalloc(sizeof(sfmt_py_generator) + 16)
        if self.memory == NULL:
            raise MemoryError()
        self.py = <sfmt_py_generator *>((<uintptr_t>self.memory + 15) & ~(<uintptr_t>15))
        memset(self.py, 0, sizeof(sfmt_py_generator))
        self.rng = &self.py.generator

    def __dealloc__(self):
        PyMem_RawFree(self.memory)

    def __init__(self, seed=None):
        if seed is None:
            seed = SeedSequence()
        words = seed_words_of(seed)
        # numpy keeps a seed sequence of every bit generator: the one given,
        # or one made of the seed's words.
        BitGenerator.__init__(self, seed if isinstance(seed, ISeedSequence) else words)
        self._bitgen.state = self.py
        self._bitgen.next_uint32 = &sfmt_py_next32
        self._bitgen.next_uint64 = &sfmt_py_next64
        self._bitgen.next_double = &sfmt_py_next_double
        self._bitgen.next_raw = &sfmt_py_next64
        self._seed_words(words)

    cdef _seed_words(self, words):
        cdef cnp.ndarray array
        if isinstance(words, int):
            sfmt_generator_seed(self.rng, <uint32_t>words)
        else:
            array = words
            sfmt_generator_seed_array(self.rng, <const uint32_t *>cnp.PyArray_DATA(array),
                                      <int32_t>cnp.PyArray_SIZE(array))
        self.py.odd = 0  # a seeded generator's block is used up

    @property
    def state(self):
        """The whole state: {'bit_generator': 'SFMT', 'words': the 626 words
        of sfmt_generator_save as a numpy.uint32 array}. Setting it loads
        such a dict (sfmt_generator_load); a dict that is not the state of a
        seeded generator raises ValueError and changes nothing."""
        cdef cnp.ndarray words = np.empty(SFMT_SAVED_WORDS, np.uint32)
        with self.lock:
            sfmt_generator_save(self.rng, <uint32_t *>cnp.PyArray_DATA(words))
        return {"bit_generator": "SFMT", "words": words}

    @state.setter
    def state(self, value):
        cdef cnp.ndarray words = saved_words_of(value)
        with self.lock:
            if sfmt_generator_load(self.rng, <const uint32_t *>cnp.PyArray_DATA(words)) != 0:
                raise ValueError("state: the generator refuses these words")
            self.py.odd = words[N32] & 1

    def __getstate__(self):
        return self.state

    def __setstate__(self, state):
        self.state = state

    def __reduce__(self):
        return (SFMT, (0,), self.state)

    def random_raw(self, size=None, output=True):
        """random_raw(size=None, output=True)

        64-bit values of two outputs each, the first as the low half: one
        int for size None, else a numpy.uint64 array of that shape. With
        output False the values are drawn and dropped."""
        cdef cnp.ndarray flat
        cdef size_t n
        cdef uint64_t value
        if size is None:
            with self.lock:
                value = sfmt_py_next64(self.py)
            return int(value) if output else None
        out = np.empty(size, dtype=np.uint64)
        flat = out.reshape(-1)
        n = cnp.PyArray_SIZE(flat)
        with self.lock, nogil:
            put_uint64(self.py, <uint64_t *>cnp.PyArray_DATA(flat), n)
        return out if output else None

    def random_uint32(self, size=None):
        """random_uint32(size=None)

        The next 32-bit outputs: one int for size None, else a numpy.uint32
        array of that shape, as the library's fills give them."""
        cdef cnp.ndarray flat
        cdef size_t n
        cdef uint32_t value
        if size is None:
            with self.lock:
                value = sfmt_py_next32(self.py)
            return int(value)
        out = np.empty(size, dtype=np.uint32)
        flat = out.reshape(-1)
        n = cnp.PyArray_SIZE(flat)
        with self.lock, nogil:
            put_words(self.py, <uint32_t *>cnp.PyArray_DATA(flat), n)
        return out

    def advance(self, delta):
        """advance(delta)

        Moves the generator on by delta 32-bit outputs, 0 <= delta < 2**64,
        exactly as that many draws would (sfmt_generator_advance); fast for
        any delta. Returns self."""
        cdef uint64_t n = check_count(delta, "delta")
        with self.lock:
            sfmt_generator_advance(self.rng, n)
            self.py.odd ^= <int>(n & 1)
        return self

    def jumped(self, jumps=1):
        """jumped(jumps=1)

        A new SFMT, this one moved on by jumps streams of 2**128 outputs
        each (sfmt_generator_advance_streams), 0 <= jumps < 2**64; this one
        is unchanged. Stream k of a seed is SFMT(seed).jumped(k)."""
        cdef uint64_t k = check_count(jumps, "jumps")
        cdef SFMT other = SFMT(0)
        with self.lock:
            memcpy(other.py, self.py, sizeof(sfmt_py_generator))
        sfmt_generator_advance_streams(other.rng, k)
        return other
