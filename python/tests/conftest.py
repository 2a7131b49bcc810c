"""Shared shapes and comparisons for the tests of the Python package."""

import math
import random

import pytest
from shapely import wkt
from shapely.geometry import MultiPolygon, Polygon

# Shapes with holes, shared edges, shared corners and collinear overlaps between them.
SHAPES = {
    "square": wkt.loads("POLYGON((0 0,10 0,10 10,0 10,0 0))"),
    "square_with_hole": wkt.loads("POLYGON((0 0,10 0,10 10,0 10,0 0),(3 3,3 7,7 7,7 3,3 3))"),
    "overlapping": wkt.loads("POLYGON((5 5,15 5,15 15,5 15,5 5))"),
    "edge_neighbour": wkt.loads("POLYGON((10 0,20 0,20 10,10 10,10 0))"),
    "corner_neighbour": wkt.loads("POLYGON((10 10,20 10,20 20,10 20,10 10))"),
    "half_edge_neighbour": wkt.loads("POLYGON((10 5,16 5,16 15,10 15,10 5))"),
    "in_the_hole": wkt.loads("POLYGON((3 3,7 3,7 7,3 7,3 3))"),
    "across_the_hole": wkt.loads("POLYGON((2 4,12 4,12 6,2 6,2 4))"),
    "l_shape": wkt.loads("POLYGON((0 0,8 0,8 2,2 2,2 8,0 8,0 0))"),
    "triangle": wkt.loads("POLYGON((1.5 0.25,9.75 3.5,4.125 9.5,1.5 0.25))"),
    "two_squares": MultiPolygon([
        Polygon([(0, 0), (4, 0), (4, 4), (0, 4)]),
        Polygon([(6, 6), (9, 6), (9, 9), (6, 9)], [[(7, 7), (8, 7), (8, 8), (7, 8)]]),
    ]),
    "hole_touching_shell": wkt.loads(
        "POLYGON((0 0,10 0,10 10,0 10,0 0),(0 5,5 2,5 8,0 5))"),
}

BOOLEAN_PAIRS = [
    ("square", "overlapping"),
    ("square_with_hole", "overlapping"),
    ("square", "edge_neighbour"),
    ("square", "corner_neighbour"),
    ("square_with_hole", "half_edge_neighbour"),
    ("square_with_hole", "in_the_hole"),
    ("square_with_hole", "across_the_hole"),
    ("l_shape", "square_with_hole"),
    ("triangle", "square_with_hole"),
    ("two_squares", "overlapping"),
    ("two_squares", "l_shape"),
    ("hole_touching_shell", "across_the_hole"),
    ("square", "square"),
]


def grid_allowance(*geoms):
    """How far a result may stray from the exact one: a few grid steps along every boundary."""
    extent = max(max(abs(v) for v in g.bounds) for g in geoms if not g.is_empty)
    step = 10.0 ** -math.floor(math.log10(2.0 ** 40 / extent))
    return 10 * step * sum(g.length for g in geoms) + 1e-12


def assert_same_area(actual, expected, allowance):
    difference = actual.symmetric_difference(expected).area
    assert difference <= allowance, (actual.wkt, expected.wkt, difference)


def assert_oriented(geom):
    """Outer rings anticlockwise, holes clockwise."""
    polygons = [geom] if geom.geom_type == "Polygon" else list(geom.geoms)
    for p in polygons:
        if p.is_empty:
            continue
        assert p.exterior.is_ccw
        for hole in p.interiors:
            assert not hole.is_ccw


def random_star(rng, cx, cy, radius, vertices):
    """A star-shaped (so simple) polygon around (cx, cy)."""
    # Angles one step apart give every vertex its own sector, so no edge passes the centre.
    step = 2 * math.pi / vertices
    angles = [step * (k + rng.uniform(0.05, 0.95)) for k in range(vertices)]
    radii = [radius * rng.uniform(0.3, 1.0) for _ in range(vertices)]
    return Polygon([(cx + r * math.cos(a), cy + r * math.sin(a)) for a, r in zip(angles, radii)])


def random_layer(seed, count, size=100.0, radius=(1.0, 6.0), vertices=(5, 12)):
    """count random star polygons in a size x size square, with attributes of several dtypes."""
    import geopandas

    rng = random.Random(seed)
    geoms = [random_star(rng, rng.uniform(0, size), rng.uniform(0, size),
                         rng.uniform(*radius), rng.randint(*vertices)) for _ in range(count)]
    return geopandas.GeoDataFrame({
        "id": list(range(count)),
        "name": ["f%d_%d" % (seed, k) for k in range(count)],
        "value": [rng.uniform(0, 1) for _ in range(count)],
        "kind": [rng.choice("abcde") for _ in range(count)],
    }, geometry=geoms)


@pytest.fixture
def rng():
    return random.Random(1234)
