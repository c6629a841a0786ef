# The sfmt generator as a numpy bit generator. The draws are the library's
# own inline functions and its fills, compiled into this module from the
# library's sources: every value is the one the C library gives for the same
# seed and position.
import numbers
import operator
from threading import RLock

import numpy as np

cimport numpy as cnp
from cpython.mem cimport PyMem_RawFree, PyMem_RawMalloc
from libc.stdint cimport int32_t, int64_t, uint32_t, uint64_t, uintptr_t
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
    int sfmt_generator_advance(sfmt_generator *g, uint64_t n)
    int sfmt_generator_advance_streams(sfmt_generator *g, uint64_t k)
    void sfmt_generator_save(const sfmt_generator *g, uint32_t *words)
    int sfmt_generator_load(sfmt_generator *g, const uint32_t *words)
    const char *sfmt_id_string()
    const char *sfmt_version()

cdef extern from "sfmt_random.h" nogil:
    uint32_t sfmt_generator_below32(sfmt_generator *g, uint32_t bound)
    uint64_t sfmt_generator_below64(sfmt_generator *g, uint64_t bound)
    int64_t sfmt_generator_between(sfmt_generator *g, int64_t lo, int64_t hi)
    double sfmt_generator_normal(sfmt_generator *g)
    double sfmt_generator_exponential(sfmt_generator *g)
    void sfmt_generator_shuffle(sfmt_generator *g, void *base, size_t count, size_t size)
    void sfmt_generator_generate32(sfmt_generator *g, uint32_t *out, size_t n)
    void sfmt_generator_generate64(sfmt_generator *g, uint64_t *out, size_t n)
    void sfmt_generator_fill_below32(sfmt_generator *g, uint32_t *out, size_t n, uint32_t bound)
    void sfmt_generator_fill_double(sfmt_generator *g, double *out, size_t n)
    void sfmt_generator_fill_normal(sfmt_generator *g, double *out, size_t n)
    void sfmt_generator_fill_exponential(sfmt_generator *g, double *out, size_t n)
    void sfmt_generator_seed_key(sfmt_generator *g, uint64_t seed, uint64_t key)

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
    uint32_t sfmt_py_next32(void *state)
    uint64_t sfmt_py_next64(void *state)
    double sfmt_py_next_double(void *state)

# The words of one block.
DEF N32 = 624

SAVED_WORDS = SFMT_SAVED_WORDS
STREAM_LOG2 = SFMT_STREAM_LOG2
ID_STRING = sfmt_id_string().decode("ascii")
LIBRARY_VERSION = sfmt_version().decode("ascii")


# ---- Bulk output -------------------------------------------------------------

cdef void put_uint64(sfmt_generator *g, uint64_t *out, size_t n) nogil:
    # n 64-bit values of two outputs each, the first as the low half, at any
    # position. In little-endian memory that is the 32-bit stream itself,
    # which the 32-bit fill copies in bulk at an odd position too, where the
    # 64-bit one joins the words into values one by one.
    if SFMT_PY_LITTLE_ENDIAN:
        sfmt_generator_generate32(g, <uint32_t *>out, 2 * n)
    else:
        sfmt_generator_generate64(g, out, n)


# ---- Arguments ---------------------------------------------------------------

cdef object check_int(object value, str name, object low, object high, str limits):
    """value as an int in [low, high), or TypeError/ValueError naming it."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name} must be an int in {limits}, not {type(value).__name__}")
    value = operator.index(value)
    if not low <= value < high:
        raise ValueError(f"{name} must be in {limits}, not {value}")
    return value


cdef object check_count(object value, str name):
    return check_int(value, name, 0, 2**64, "[0, 2**64)")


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
    try:
        flat = np.ndim(seed) == 1
    except ValueError:  # numpy refuses ragged nestings
        flat = False
    if not flat:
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
    if "words" in state:
        words = state["words"]
    elif isinstance(state.get("state"), dict) and "words" in state["state"]:
        words = state["state"]["words"]
    else:
        raise ValueError("state: no 'words'")
    words = np.asarray(words)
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
    cdef sfmt_generator *rng

    def __cinit__(self, *args, **kwargs):
        # The generator wants 16-byte alignment, more than Python promises
        # for an object's fields.
        self.memory = PyMem_RawMalloc(sizeof(sfmt_generator) + 16)
        if self.memory == NULL:
            raise MemoryError()
        self.rng = <sfmt_generator *>((<uintptr_t>self.memory + 15) & ~(<uintptr_t>15))
        memset(self.rng, 0, sizeof(sfmt_generator))

    def __dealloc__(self):
        PyMem_RawFree(self.memory)

    def __init__(self, seed=None):
        if seed is None:
            seed = SeedSequence()
        words = seed_words_of(seed)
        # numpy keeps a seed sequence of every bit generator: the one given,
        # or one made of the seed's words.
        BitGenerator.__init__(self, seed if isinstance(seed, ISeedSequence) else words)
        # Reentrant: the methods that move or read the whole state take the
        # lock themselves, and a caller that holds it while drawing (as numpy
        # asks of code that draws through the C interface) may call them.
        self.lock = RLock()
        self._bitgen.state = self.rng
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

    @property
    def state(self):
        """The whole state: {'bit_generator': 'SFMT', 'words': the 626 words
        of sfmt_generator_save as a numpy.uint32 array, 'state': {'words':
        the same array}}. The second place is numpy's own form, which
        numpy.random.RandomState insists on. Setting it loads such a dict
        (sfmt_generator_load), taking the words from 'words', or from
        'state' when the dict has only that; a dict that is not the state of
        a seeded generator raises ValueError and changes nothing. A pickled
        subclass's dict also holds its attributes under 'attributes', which
        setting it gives the subclass."""
        cdef cnp.ndarray words = np.empty(SFMT_SAVED_WORDS, np.uint32)
        with self.lock:
            sfmt_generator_save(self.rng, <uint32_t *>cnp.PyArray_DATA(words))
        return {"bit_generator": "SFMT", "words": words, "state": {"words": words}}

    @state.setter
    def state(self, value):
        cdef cnp.ndarray words = saved_words_of(value)
        with self.lock:
            if sfmt_generator_load(self.rng, <const uint32_t *>cnp.PyArray_DATA(words)) != 0:
                raise ValueError("state: the generator refuses these words")
        # A pickled subclass's own attributes, which __reduce__ puts beside
        # the words; numpy's Generator hands its bit generator's pickled
        # state to this setter, not to __setstate__.
        attributes = value.get("attributes")
        if isinstance(attributes, dict) and hasattr(self, "__dict__"):
            self.__dict__.update(attributes)

    def __getstate__(self):
        return self.state

    def __setstate__(self, state):
        self.state = state

    def __reduce__(self):
        # Made again from its seed sequence, then given the state: the copy
        # keeps the sequence, and so spawns what the original would. The
        # third item stays a state dict, which numpy's Generator passes to
        # the state setter when it is unpickled; a subclass's own attributes
        # go in it under 'attributes'.
        state = self.state
        attributes = getattr(self, "__dict__", None)
        if attributes:
            state["attributes"] = dict(attributes)
        return (type(self), (self._seed_seq,), state)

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
                value = sfmt_py_next64(self.rng)
            return int(value) if output else None
        out = np.empty(size, dtype=np.uint64)
        flat = out.reshape(-1)
        n = cnp.PyArray_SIZE(flat)
        with self.lock, nogil:
            put_uint64(self.rng, <uint64_t *>cnp.PyArray_DATA(flat), n)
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
                value = sfmt_generator_next32(self.rng)
            return int(value)
        out = np.empty(size, dtype=np.uint32)
        flat = out.reshape(-1)
        n = cnp.PyArray_SIZE(flat)
        with self.lock, nogil:
            sfmt_generator_generate32(self.rng, <uint32_t *>cnp.PyArray_DATA(flat), n)
        return out

    def advance(self, delta):
        """advance(delta)

        Moves the generator on by delta 32-bit outputs, 0 <= delta < 2**64,
        exactly as that many draws would (sfmt_generator_advance); fast for
        any delta. Returns self."""
        cdef uint64_t n = check_count(delta, "delta")
        with self.lock:
            sfmt_generator_advance(self.rng, n)
        return self

    def jumped(self, k=None, *, jumps=None):
        """jumped(k=1)

        A new SFMT, this one moved on by k streams of 2**128 outputs each
        (sfmt_generator_advance_streams), 0 <= k < 2**64; this one is
        unchanged. Stream k of a seed is SFMT(seed).jumped(k). The count may
        also be given as jumps=, the name numpy's own bit generators use."""
        if k is not None and jumps is not None:
            raise TypeError("jumped() takes k or jumps, not both")
        cdef uint64_t n
        if jumps is not None:
            n = check_count(jumps, "jumps")
        else:
            n = check_count(1 if k is None else k, "k")
        cdef SFMT other = type(self)(0)
        # A seed sequence of fresh entropy, as numpy's own jumped gives: one
        # shared with this generator, or the same for every k, would make
        # their spawned children the same.
        other._seed_seq = SeedSequence()
        with self.lock:
            memcpy(other.rng, self.rng, sizeof(sfmt_generator))
        sfmt_generator_advance_streams(other.rng, n)
        return other

    @classmethod
    def keyed(cls, seed, key):
        """keyed(seed, key)

        A new SFMT seeded for the pair (seed, key), both ints in [0, 2**64)
        (sfmt_generator_seed_key): one generator per worker of a shared
        seed, each with its own key, unrelated to each other."""
        cdef uint64_t s = check_count(seed, "seed")
        cdef uint64_t k = check_count(key, "key")
        cdef SFMT other = cls(0)
        other._seed_seq = SeedSequence()  # as for jumped: no sequence shared by all keys
        sfmt_generator_seed_key(other.rng, s, k)
        return other

    # ---- The library's distributions: for the same state, the values of
    # ---- the C functions of sfmt_random.h, in the same order.

    def below32(self, bound, size=None):
        """below32(bound, size=None)

        Uniform on [0, bound), bound an int in [0, 2**32); bound 0 gives
        the 32-bit outputs themselves (sfmt_generator_below32). One int for
        size None, else a numpy.uint32 array of that shape."""
        cdef uint32_t b = check_int(bound, "bound", 0, 2**32, "[0, 2**32)")
        cdef uint32_t value
        cdef uint32_t *data
        cdef size_t n
        if size is None:
            with self.lock:
                value = sfmt_generator_below32(self.rng, b)
            return int(value)
        out = np.empty(size, dtype=np.uint32)
        data = <uint32_t *>cnp.PyArray_DATA(out)
        n = out.size
        with self.lock, nogil:
            sfmt_generator_fill_below32(self.rng, data, n, b)
        return out

    def below64(self, bound, size=None):
        """below64(bound, size=None)

        Uniform on [0, bound), bound an int in [0, 2**64); bound 0 gives
        64-bit values of two outputs (sfmt_generator_below64). One int for
        size None, else a numpy.uint64 array of that shape."""
        cdef uint64_t b = check_count(bound, "bound")
        cdef uint64_t *data
        cdef size_t i, n = 1
        out = None
        if size is None:
            value = np.empty(1, dtype=np.uint64)
            data = <uint64_t *>cnp.PyArray_DATA(value)
        else:
            out = np.empty(size, dtype=np.uint64)
            data = <uint64_t *>cnp.PyArray_DATA(out)
            n = out.size
        with self.lock, nogil:
            for i in range(n):
                data[i] = sfmt_generator_below64(self.rng, b)
        return int(data[0]) if out is None else out

    def between(self, lo, hi, size=None):
        """between(lo, hi, size=None)

        Uniform on [lo, hi], both included, ints in [-2**63, 2**63); lo > hi
        is taken as [hi, lo] (sfmt_generator_between). One int for size
        None, else a numpy.int64 array of that shape."""
        cdef int64_t low = check_int(lo, "lo", -2**63, 2**63, "[-2**63, 2**63)")
        cdef int64_t high = check_int(hi, "hi", -2**63, 2**63, "[-2**63, 2**63)")
        cdef int64_t *data
        cdef size_t i, n = 1
        out = None
        if size is None:
            value = np.empty(1, dtype=np.int64)
            data = <int64_t *>cnp.PyArray_DATA(value)
        else:
            out = np.empty(size, dtype=np.int64)
            data = <int64_t *>cnp.PyArray_DATA(out)
            n = out.size
        with self.lock, nogil:
            for i in range(n):
                data[i] = sfmt_generator_between(self.rng, low, high)
        return int(data[0]) if out is None else out

    def double(self, size=None):
        """double(size=None)

        Reals in [0, 1) with 53 random bits, two outputs each
        (sfmt_generator_next_double). One float for size None, else a
        numpy.float64 array of that shape."""
        return self._reals(size, 0)

    def normal(self, size=None):
        """normal(size=None)

        Standard normal values (sfmt_generator_normal): the library's own
        ziggurat, the same bits on every platform. One float for size None,
        else a numpy.float64 array of that shape."""
        return self._reals(size, 1)

    def exponential(self, size=None):
        """exponential(size=None)

        Standard exponential values (sfmt_generator_exponential). One float
        for size None, else a numpy.float64 array of that shape."""
        return self._reals(size, 2)

    cdef object _reals(self, size, int kind):
        cdef double *data
        cdef size_t n = 1
        out = np.empty(1 if size is None else size, dtype=np.float64)
        data = <double *>cnp.PyArray_DATA(out)
        n = out.size
        with self.lock, nogil:
            if kind == 0:
                sfmt_generator_fill_double(self.rng, data, n)
            elif kind == 1:
                sfmt_generator_fill_normal(self.rng, data, n)
            else:
                sfmt_generator_fill_exponential(self.rng, data, n)
        return float(data[0]) if size is None else out

    def shuffle(self, x):
        """shuffle(x)

        Shuffles a writeable, C-contiguous numpy array in place along its
        first axis (sfmt_generator_shuffle: Fisher-Yates from the last
        element down)."""
        cdef char *base
        cdef size_t count, row
        if not isinstance(x, np.ndarray):
            raise TypeError(f"x must be a numpy array, not {type(x).__name__}")
        if x.ndim == 0:
            raise ValueError("x: a 0-d array has no axis to shuffle")
        if not x.flags.c_contiguous or not x.flags.writeable:
            raise ValueError("x must be a writeable, C-contiguous array")
        base = <char *>cnp.PyArray_DATA(x)
        count = x.shape[0]
        row = x.itemsize * (x.size // count if count else 0)
        with self.lock, nogil:
            sfmt_generator_shuffle(self.rng, base, count, row)
