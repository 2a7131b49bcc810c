"""Sequences and numpy arrays, element by element on C++ threads: the same results as the loop,
whatever the thread count."""

import numpy as np
import pytest
from shapely.geometry import Polygon

import vosta
from conftest import SHAPES, random_star


@pytest.fixture
def pairs(rng):
    a = [random_star(rng, rng.uniform(0, 20), rng.uniform(0, 20), rng.uniform(2, 8), 12)
         for _ in range(120)]
    b = [random_star(rng, rng.uniform(0, 20), rng.uniform(0, 20), rng.uniform(2, 8), 12)
         for _ in range(120)]
    return a, b


@pytest.mark.parametrize("function", [vosta.union, vosta.intersection, vosta.difference,
                                      vosta.xor])
@pytest.mark.parametrize("threads", [1, 3, 8, None])
def test_binary_vectorized_equals_loop(function, threads, pairs):
    a, b = pairs
    loop = [function(x, y).wkb for x, y in zip(a, b)]
    vector = function(np.array(a, dtype=object), b, threads=threads)
    assert isinstance(vector, np.ndarray) and vector.shape == (len(a),)
    assert [g.wkb for g in vector] == loop
    # WKB in, WKB out, the same bytes.
    assert list(function([x.wkb for x in a], [y.wkb for y in b], threads=threads)) == loop


@pytest.mark.parametrize("function,amount", [
    (vosta.offset, 0.7), (vosta.offset, -0.4), (vosta.ring, 0.5), (vosta.smooth, 0.2)])
def test_unary_vectorized_equals_loop(function, amount, pairs):
    a, _ = pairs
    loop = [function(x, amount).wkb for x in a]
    assert [g.wkb for g in function(a, amount, threads=6)] == loop
    # A sequence of distances pairs up with the geometries.
    amounts = [amount * (1 + k % 3) for k in range(len(a))]
    loop = [function(x, d).wkb for x, d in zip(a, amounts)]
    assert [g.wkb for g in function(a, amounts, threads=4)] == loop


def test_validity_vectorized(pairs, rng):
    a, _ = pairs
    bad = [Polygon([(rng.randint(0, 9), rng.randint(0, 9)) for _ in range(6)]) for _ in range(50)]
    geoms = a[:50] + bad
    assert list(vosta.is_valid(geoms, threads=5)) == [vosta.is_valid(g) for g in geoms]
    assert list(vosta.invalid_reason(geoms)) == [vosta.invalid_reason(g) for g in geoms]
    assert [g.wkb for g in vosta.make_valid(bad, threads=3)] == [vosta.make_valid(g).wkb
                                                                 for g in bad]


def test_broadcasting_and_shapes():
    square = SHAPES["square"]
    others = [SHAPES["overlapping"], SHAPES["edge_neighbour"], SHAPES["in_the_hole"]]
    result = vosta.union(square, others)
    assert [g.wkb for g in result] == [vosta.union(square, o).wkb for o in others]
    result = vosta.difference(others, square)
    assert [g.wkb for g in result] == [vosta.difference(o, square).wkb for o in others]
    assert len(vosta.union([], [])) == 0
    with pytest.raises(ValueError, match="different lengths"):
        vosta.union(others, others[:2])
    with pytest.raises(ValueError, match="threads"):
        vosta.union(others, others, threads=0)


def test_geoseries_input(pairs):
    import geopandas

    a, b = pairs
    result = vosta.intersection(geopandas.GeoSeries(a), geopandas.GeoSeries(b), threads=2)
    assert [g.wkb for g in result] == [vosta.intersection(x, y).wkb for x, y in zip(a, b)]
