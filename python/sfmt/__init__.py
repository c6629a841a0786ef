"""The sfmt generator for numpy.

    import numpy, sfmt
    rng = numpy.random.Generator(sfmt.SFMT(20261220))
    rng.random(3)

SFMT draws exactly the outputs of the C library for the same seed: its
32-bit draws are the library's outputs, its 64-bit draws two of them (the
first as the low half), its doubles sfmt_generator_next_double.
"""

from ._sfmt import ID_STRING, LIBRARY_VERSION, SAVED_WORDS, SFMT, STREAM_LOG2

__all__ = ["SFMT", "ID_STRING", "LIBRARY_VERSION", "SAVED_WORDS", "STREAM_LOG2"]
__version__ = LIBRARY_VERSION


def _register_for_pickle():
    # numpy 1.x unpickles a Generator by the name of its bit generator,
    # looked up in a table of its own; without an entry there, a pickled
    # Generator(SFMT(...)) would not load. Newer numpy pickles the bit
    # generator itself and has no such table.
    try:
        from numpy.random import _pickle
    except ImportError:
        return
    table = getattr(_pickle, "BitGenerators", None)
    if isinstance(table, dict):
        table.setdefault("SFMT", SFMT)


_register_for_pickle()
