"""Which seeds the bit generator takes, what each one means, and what it
refuses."""

import numpy as np
import pytest
import sfmt


def first_words(bit_generator, n=1300):
    return bit_generator.random_uint32(n).tolist()


@pytest.mark.parametrize(
    "seed, same_as",
    [
        pytest.param(np.uint32(5), 5, id="numpy integer"),
        pytest.param(np.array(5, dtype=np.int64), 5, id="numpy 0-d array"),
        pytest.param(2**32 - 1, np.int64(2**32 - 1), id="largest"),
        pytest.param(np.array([1, 2, 3], dtype=np.uint32), [1, 2, 3], id="uint32 array"),
        pytest.param((1, 2, 3), [1, 2, 3], id="tuple"),
        pytest.param(np.array([7, 2**32 - 1], dtype=np.int64), [7, 2**32 - 1], id="int64 array"),
    ],
)
def test_equal_seeds_in_other_forms(seed, same_as):
    assert first_words(sfmt.SFMT(seed)) == first_words(sfmt.SFMT(same_as))


def test_seed_sequence_gives_624_words_to_the_array_seeding():
    words = np.random.SeedSequence(20261220).generate_state(624, np.uint32)
    assert first_words(sfmt.SFMT(np.random.SeedSequence(20261220))) == first_words(
        sfmt.SFMT(words.tolist())
    )


def test_an_int_seed_and_a_one_word_array_differ():
    assert first_words(sfmt.SFMT(5)) != first_words(sfmt.SFMT([5]))


def test_no_seed_draws_entropy():
    assert first_words(sfmt.SFMT(), 8) != first_words(sfmt.SFMT(), 8)
    assert first_words(sfmt.SFMT(None), 8) != first_words(sfmt.SFMT(None), 8)


@pytest.mark.parametrize(
    "seed, error, words",
    [
        pytest.param(-1, ValueError, "seed", id="negative"),
        pytest.param(2**32, ValueError, "seed", id="too large"),
        pytest.param(1.0, TypeError, "seed", id="float"),
        pytest.param(np.float64(3), TypeError, "seed", id="numpy float"),
        pytest.param(np.array(3.0), TypeError, "seed", id="numpy 0-d float array"),
        pytest.param(True, TypeError, "seed", id="bool"),
        pytest.param("12", TypeError, "seed", id="text"),
        pytest.param(b"12", TypeError, "seed", id="bytes"),
        pytest.param(object(), TypeError, "seed", id="object"),
        pytest.param([1, -2], ValueError, "seed[1]", id="negative word"),
        pytest.param([1, 2**32], ValueError, "seed[1]", id="word too large"),
        pytest.param([1.5], TypeError, "seed[0]", id="float word"),
        pytest.param(np.array([1.0, 2.0]), TypeError, "seed[0]", id="float array"),
        pytest.param([[1, 2], [3, 4]], ValueError, "seed", id="nested"),
        pytest.param([[1], [2, 3]], ValueError, "seed", id="ragged"),
    ],
)
def test_bad_seeds_are_refused_by_name(seed, error, words):
    with pytest.raises(error) as caught:
        sfmt.SFMT(seed)
    assert str(caught.value).startswith(words)


def test_an_empty_sequence_is_the_empty_array_seeding():
    # The library accepts every length, 0 too; the recorded outputs hold
    # its values.
    assert first_words(sfmt.SFMT([]), 8) == first_words(sfmt.SFMT(np.array([], np.uint32)), 8)
