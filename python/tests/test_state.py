"""The state as a dict, pickling and copying, and the states refused."""

import copy
import pickle

import numpy as np
import pytest
import sfmt

from conftest import numpy_draws


def used(drawn, seed=20261220):
    g = sfmt.SFMT(seed)
    g.random_uint32(drawn)
    return g


@pytest.mark.parametrize("drawn", [0, 1, 623, 624, 1001])
def test_state_round_trips(drawn):
    g = used(drawn)
    state = g.state
    assert state["bit_generator"] == "SFMT"
    words = state["words"]
    assert words.dtype == np.uint32 and words.shape == (sfmt.SAVED_WORDS,)
    assert words[625] == 1
    expected = numpy_draws(g)

    # numpy's own form, with the words under 'state' only, loads as well.
    assert state["state"]["words"] is words
    for form in (state, {"bit_generator": "SFMT", "state": {"words": words}}):
        other = sfmt.SFMT(1)
        other.state = form
        assert numpy_draws(other) == expected
    # The state given out is a copy, not a view of the generator.
    assert np.array_equal(state["words"], words)
    for clone in (pickle.loads(pickle.dumps(used(drawn))), copy.deepcopy(used(drawn))):
        assert isinstance(clone, sfmt.SFMT)
        assert numpy_draws(clone) == expected


class Labelled(sfmt.SFMT):
    pass


def test_a_subclass_keeps_its_class_and_attributes():
    g = Labelled(20261220)
    g.random_uint32(7)
    g.label = "run 3"
    expected = numpy_draws(used(7))
    rng = np.random.Generator(g)
    clones = [pickle.loads(pickle.dumps(g)), copy.deepcopy(g)]
    # numpy's Generator pickles its bit generator's state in a way of its own.
    clones += [c.bit_generator for c in (pickle.loads(pickle.dumps(rng)), copy.deepcopy(rng))]
    for clone in clones:
        assert type(clone) is Labelled and clone.label == "run 3"
        assert numpy_draws(clone) == expected


def test_a_pickled_numpy_generator_continues_where_it_was():
    rng = np.random.Generator(used(5))
    rng.random(3)
    clone = pickle.loads(pickle.dumps(rng))
    assert clone.random(1000).tolist() == rng.random(1000).tolist()


def test_a_numpy_random_state_is_saved_restored_and_pickled():
    # RandomState refuses a state without the 'state' key, and keeps a
    # pending normal beside the bit generator's words.
    rs = np.random.RandomState(used(5))
    rs.standard_normal()
    saved = rs.get_state(legacy=False)
    clone = pickle.loads(pickle.dumps(rs))
    expected = [rs.standard_normal()] + rs.random(10).tolist()
    rs.set_state(saved)
    for restored in (rs, clone):
        assert [restored.standard_normal()] + restored.random(10).tolist() == expected


def test_a_copy_is_independent():
    g = used(3)
    clone = copy.deepcopy(g)
    first = g.random_uint32(10).tolist()
    assert clone.random_uint32(10).tolist() == first
    assert g.random_uint32(10).tolist() != first


def changed(dtype=np.uint32, **edits):
    words = used(7).state["words"].astype(dtype)
    for index, value in edits.get("words", {}).items():
        words[index] = value
    state = {"bit_generator": "SFMT", "words": words}
    state.update(edits.get("fields", {}))
    return state


ALL_ZERO = np.zeros(626, np.uint32)
ALL_ZERO[625] = 1

BAD_STATES = [
    pytest.param(changed(words={624: 625}), id="position above 624"),
    pytest.param(changed(words={625: 0}), id="unseeded"),
    pytest.param(changed(words={625: 2}), id="seeded flag 2"),
    pytest.param({"bit_generator": "SFMT", "words": ALL_ZERO}, id="state words all zero"),
    pytest.param(changed(fields={"bit_generator": "MT19937"}), id="other generator"),
    pytest.param({"bit_generator": "SFMT"}, id="no words"),
    pytest.param(changed(fields={"words": np.zeros(625, np.uint32)}), id="625 words"),
    pytest.param(changed(fields={"words": np.zeros((2, 313), np.uint32)}), id="two rows"),
    pytest.param(changed(fields={"words": np.full(626, -1, np.int64)}), id="negative words"),
    pytest.param(changed(fields={"words": np.full(626, 2**32, np.int64)}), id="words too large"),
    # One bad word in a state that is good otherwise: nothing but the range
    # check stands between it and a load of the word cut to 32 bits.
    pytest.param(changed(np.int64, words={0: -1}), id="one negative word"),
    pytest.param(changed(np.int64, words={0: 2**32 + 7}), id="one word above 32 bits"),
    pytest.param(changed(fields={"words": np.ones(626)}), id="float words"),
]


@pytest.mark.parametrize("state", BAD_STATES)
def test_bad_states_are_refused_and_change_nothing(state):
    g = used(5)
    expected = numpy_draws(copy.deepcopy(g))
    with pytest.raises(ValueError):
        g.state = state
    assert numpy_draws(g) == expected


def test_a_state_that_is_no_dict_is_a_type_error():
    with pytest.raises(TypeError):
        used(1).state = [0] * 626
