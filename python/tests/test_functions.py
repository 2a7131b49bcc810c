"""Every function of the module against shapely's own result on shapes with holes and touching
edges, and the conversions and errors around them."""

import math

import numpy as np
import pytest
import shapely.wkb
from shapely import wkt
from shapely.geometry import MultiPolygon, Polygon, box
from shapely.validation import make_valid as shapely_make_valid

import vosta
from conftest import (BOOLEAN_PAIRS, SHAPES, assert_oriented, assert_same_area, grid_allowance,
                      random_star)

BOOLEANS = [
    (vosta.union, "union"),
    (vosta.intersection, "intersection"),
    (vosta.difference, "difference"),
    (vosta.xor, "symmetric_difference"),
]


@pytest.mark.parametrize("a_name,b_name", BOOLEAN_PAIRS)
@pytest.mark.parametrize("function,shapely_name", BOOLEANS, ids=[b[1] for b in BOOLEANS])
def test_boolean_matches_shapely(function, shapely_name, a_name, b_name):
    a, b = SHAPES[a_name], SHAPES[b_name]
    result = function(a, b)
    expected = getattr(a, shapely_name)(b)
    assert result.geom_type in ("Polygon", "MultiPolygon")
    assert result.is_valid, result.wkt
    assert_oriented(result)
    assert_same_area(result, expected, grid_allowance(a, b))
    # Swapped operands: symmetric operations give the same area, difference the other part.
    swapped = function(b, a)
    assert_same_area(swapped, getattr(b, shapely_name)(a), grid_allowance(a, b))


def test_readme_union_area():
    a = wkt.loads("POLYGON((0 0,10 0,10 10,0 10,0 0))")
    b = wkt.loads("POLYGON((5 5,15 5,15 15,5 15,5 5))")
    assert vosta.union(a, b).area == 175.0


def test_wkb_in_gives_wkb_out():
    a, b = SHAPES["square_with_hole"], SHAPES["overlapping"]
    result = vosta.union(a.wkb, b.wkb)
    assert isinstance(result, bytes)
    assert shapely.wkb.loads(result).equals(vosta.union(a, b))
    # Big-endian input reads the same.
    assert vosta.union(shapely.wkb.dumps(a, big_endian=True), b.wkb) == result
    assert vosta.union(bytearray(a.wkb), b.wkb) == result


def test_empty_results_and_inputs():
    far = box(100, 100, 101, 101)
    result = vosta.intersection(SHAPES["square"], far)
    assert result.is_empty and result.geom_type == "Polygon"
    assert vosta.union(Polygon(), Polygon()).is_empty
    assert vosta.union(Polygon(), far).equals(far)
    assert vosta.difference(far, Polygon()).equals(far)


@pytest.mark.parametrize("name", sorted(SHAPES))
def test_offset_matches_shapely_buffer(name):
    g = SHAPES[name]
    for d in (0.5, -0.5, 1.25):
        # Every corner rounded, as shapely's round joins; arcs within 1 % of the distance.
        result = vosta.offset(g, d, round_factor=0)
        expected = g.buffer(d, resolution=64)
        assert result.is_valid
        assert_oriented(result)
        arc = 0.01 * abs(d)
        assert_same_area(result, expected, 2 * arc * (g.length + expected.length) +
                         grid_allowance(g, expected))


@pytest.mark.parametrize("name", ["square", "square_with_hole", "l_shape", "two_squares"])
def test_offset_keeps_right_angles_pointed(name):
    # A right angle's miter point lies sqrt(2) times the distance away, within the default
    # round factor 1.5: as a mitred buffer.
    g = SHAPES[name]
    result = vosta.offset(g, 0.5)
    expected = g.buffer(0.5, join_style=2, mitre_limit=1.5)
    assert_same_area(result, expected, grid_allowance(g, expected))


@pytest.mark.parametrize("name", sorted(SHAPES))
def test_ring_is_buffered_outline(name):
    g = SHAPES[name]
    width = 0.6
    result = vosta.ring(g, width, round_factor=0)
    expected = g.boundary.buffer(width / 2, resolution=64)
    assert result.is_valid
    assert_oriented(result)
    arc = 0.01 * width
    assert_same_area(result, expected, 2 * arc * 2 * g.length + grid_allowance(g, expected))


def wobbly_square(rng, side, steps, amplitude):
    points = []
    for k in range(steps):
        t = side * k / steps
        points.append((t, rng.uniform(-amplitude, amplitude)))
    for k in range(steps):
        t = side * k / steps
        points.append((side + rng.uniform(-amplitude, amplitude), t))
    for k in range(steps):
        t = side - side * k / steps
        points.append((t, side + rng.uniform(-amplitude, amplitude)))
    for k in range(steps):
        t = side - side * k / steps
        points.append((rng.uniform(-amplitude, amplitude), t))
    return Polygon(points)


def test_smooth_stays_within_deviation(rng):
    g = wobbly_square(rng, 10.0, 40, 0.02)
    result = vosta.smooth(g, 0.1)
    assert result.is_valid
    assert len(result.exterior.coords) < len(g.exterior.coords) / 4
    # Every point of the result lies within the deviation of the input's outline and back.
    assert result.hausdorff_distance(g) <= 0.1 + 0.02 + 1e-9
    assert_same_area(result, g, (0.1 + 0.02) * g.length)
    # A deviation of zero changes nothing but straight-line vertices.
    for name in ("square_with_hole", "two_squares", "hole_touching_shell"):
        g = SHAPES[name]
        result = vosta.smooth(g, 0.0)
        assert result.is_valid and result.equals(g), (name, result.wkt)
    # Holes stay holes when smoothed.
    g = Polygon(wobbly_square(rng, 10.0, 20, 0.02).exterior,
                [list(reversed(wobbly_square(rng, 4.0, 10, 0.02).exterior.coords))])
    g = Polygon(g.exterior, [[(x + 3, y + 3) for x, y in g.interiors[0].coords]])
    result = vosta.smooth(g, 0.1)
    assert result.is_valid and len(result.interiors) == 1
    assert_same_area(result, g, (0.1 + 0.02) * g.length)


INVALID = {
    "bowtie": "POLYGON((0 0,10 10,10 0,0 10,0 0))",
    "hole_outside": "POLYGON((0 0,10 0,10 10,0 10,0 0),(12 2,14 2,14 4,12 4,12 2))",
    "nested_holes": "POLYGON((0 0,10 0,10 10,0 10,0 0),(1 1,9 1,9 9,1 9,1 1),(2 2,8 2,8 8,2 8,2 2))",
    "spike": "POLYGON((0 0,10 0,10 10,5 10,5 15,5 10,0 10,0 0))",
    "self_touching_ring": "POLYGON((0 0,10 0,5 5,10 10,0 10,5 5,0 0))",
    "hole_touching_shell_twice": "POLYGON((0 0,10 0,10 10,0 10,0 0),(0 5,5 0,10 5,5 8,0 5))",
    "crossing_hole": "POLYGON((0 0,10 0,10 10,0 10,0 0),(5 5,15 5,15 6,5 6,5 5))",
    "overlapping_parts": "MULTIPOLYGON(((0 0,6 0,6 6,0 6,0 0)),((4 4,10 4,10 10,4 10,4 4)))",
    "parts_sharing_an_edge": "MULTIPOLYGON(((0 0,5 0,5 5,0 5,0 0)),((5 0,10 0,10 5,5 5,5 0)))",
    "nested_shells": "MULTIPOLYGON(((0 0,10 0,10 10,0 10,0 0)),((2 2,4 2,4 4,2 4,2 2)))",
    "holes_closing_a_loop": "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,5 2,5 5,2 5,2 2),"
                            "(5 5,8 5,8 8,5 8,5 5),(5 2,8 2,8 5,5 5,5 2))",
    "flat": "POLYGON((0 0,5 0,10 0,0 0))",
    "two_point_ring": "POLYGON((0 0,10 0,0 0,0 0))",
}

VALID = {
    "hole_touching_shell_once": "POLYGON((0 0,10 0,10 10,0 10,0 0),(0 5,5 2,5 8,0 5))",
    "holes_touching_once": "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,5 2,5 5,2 5,2 2),"
                           "(5 5,8 5,8 8,5 8,5 5))",
    "parts_touching_at_a_corner": "MULTIPOLYGON(((0 0,5 0,5 5,0 5,0 0)),((5 5,10 5,10 10,5 10,5 5)))",
    "shell_in_a_hole": "MULTIPOLYGON(((0 0,10 0,10 10,0 10,0 0),(2 2,8 2,8 8,2 8,2 2)),"
                       "((3 3,7 3,7 7,3 7,3 3)))",
    "repeated_point": "POLYGON((0 0,10 0,10 0,10 10,0 10,0 0))",
    "collinear_vertices": "POLYGON((0 0,5 0,10 0,10 10,0 10,0 0))",
    "triangle": "POLYGON((0 0,10 0,0 10,0 0))",
    "empty": "POLYGON EMPTY",
}


@pytest.mark.parametrize("name,text", sorted({**INVALID, **VALID}.items()))
def test_is_valid_matches_shapely(name, text):
    g = wkt.loads(text)
    assert vosta.is_valid(g) == g.is_valid, name
    reason = vosta.invalid_reason(g)
    assert (reason is None) == g.is_valid
    if reason is not None:
        assert " at (" in reason


def test_is_valid_on_random_polygons(rng):
    # Random vertex orders cross themselves often; star-shaped ones never.
    for _ in range(300):
        n = rng.randint(4, 9)
        pts = [(rng.randint(0, 12), rng.randint(0, 12)) for _ in range(n)]
        g = Polygon(pts)
        assert vosta.is_valid(g) == g.is_valid, g.wkt
    for _ in range(100):
        g = random_star(rng, 0, 0, 10, rng.randint(3, 20))
        assert vosta.is_valid(g) == g.is_valid, g.wkt


@pytest.mark.parametrize("name", ["bowtie", "self_touching_ring", "spike", "overlapping_parts",
                                  "hole_outside", "nested_holes"])
def test_make_valid_gives_valid_polygons(name):
    g = wkt.loads(INVALID[name])
    result = vosta.make_valid(g)
    assert vosta.is_valid(result) and result.is_valid, result.wkt
    assert_oriented(result)
    if name in ("bowtie", "self_touching_ring", "spike"):
        expected = shapely_make_valid(g)
        polygonal = [p for p in getattr(expected, "geoms", [expected])
                     if p.geom_type in ("Polygon", "MultiPolygon")]
        assert_same_area(result, MultiPolygon([q for p in polygonal
                                                for q in getattr(p, "geoms", [p])]),
                         grid_allowance(g))


@pytest.mark.parametrize("name", sorted(VALID))
def test_make_valid_keeps_valid_polygons(name):
    g = wkt.loads(VALID[name])
    assert_same_area(vosta.make_valid(g), g, grid_allowance(g) if not g.is_empty else 0)


@pytest.mark.parametrize("setting,value", [
    ("dgrid", 100.0), ("grid", 10), ("snap", 0.5), ("arc_deviation", 0.001),
    ("round_factor", 0.0), ("max_line_merge", 3.0), ("fill_rule", "evenodd"),
])
def test_settings_are_accepted(setting, value):
    a, b = SHAPES["square_with_hole"], SHAPES["overlapping"]
    result = vosta.union(a, b, **{setting: value})
    assert_same_area(result, a.union(b), 1e-6 if setting != "snap" else 40.0)


def test_coarse_grid_rounds_to_its_steps():
    a = wkt.loads("POLYGON((0.123 0.456,10.789 0,10 10,0 10,0.123 0.456))")
    result = vosta.union(a, Polygon(), dgrid=10)
    for x, y in result.exterior.coords:
        assert abs(x * 10 - round(x * 10)) < 1e-9 and abs(y * 10 - round(y * 10)) < 1e-9


def test_even_odd_rule_cancels_overlaps():
    parts = MultiPolygon([box(0, 0, 6, 6), box(4, 4, 10, 10)])
    assert vosta.union(parts, Polygon(), fill_rule="evenodd").area == pytest.approx(72 - 8)
    assert vosta.union(parts, Polygon()).area == pytest.approx(68)


@pytest.mark.parametrize("call,message", [
    (lambda: vosta.union(b"\x01\x03\x00", SHAPES["square"]), "unexpected end of data"),
    (lambda: vosta.union(b"\x05" + SHAPES["square"].wkb[1:], SHAPES["square"]), "byte order"),
    (lambda: vosta.union(wkt.loads("POINT(1 2)").wkb, SHAPES["square"]), "geometry type 1"),
    (lambda: vosta.union(SHAPES["square"].wkb + b"\x00", SHAPES["square"]), "after the end"),
    (lambda: vosta.union(Polygon([(0, 0), (1e16, 0), (0, 1)]), SHAPES["square"]),
     r"beyond 1e\+15"),
    (lambda: vosta.union(Polygon([(0, 0), (float("nan"), 0), (0, 1)]), SHAPES["square"]),
     "finite"),
    (lambda: vosta.ring(SHAPES["square"], 0), "width"),
    (lambda: vosta.smooth(SHAPES["square"], -1), "deviation"),
    (lambda: vosta.offset(SHAPES["square"], float("inf")), "distance"),
    (lambda: vosta.union(SHAPES["square"], SHAPES["square"], fill_rule="odd"), "fill_rule"),
    (lambda: vosta.union(SHAPES["square"], SHAPES["square"], grid=0), "grid"),
    (lambda: vosta.union(SHAPES["square"], SHAPES["square"], snap=-1.0), "snap"),
    (lambda: vosta.union(SHAPES["square"], SHAPES["square"], dgrid=1e18), "outside"),
    (lambda: vosta.union(SHAPES["square"], SHAPES["square"], snap=1e-16), "snapping distance"),
])
def test_errors_are_vosta_errors(call, message):
    with pytest.raises(vosta.Error, match=message) as info:
        call()
    assert isinstance(info.value, ValueError)


def test_wrong_types_raise_type_errors():
    with pytest.raises(TypeError, match="LineString"):
        vosta.union(wkt.loads("LINESTRING(0 0,1 1)"), SHAPES["square"])
    with pytest.raises(TypeError, match="str"):
        vosta.union("POLYGON((0 0,1 0,1 1,0 0))", SHAPES["square"])
    with pytest.raises(TypeError, match="unknown keyword"):
        vosta.union(SHAPES["square"], SHAPES["square"], snapping=1.0)
    with pytest.raises(TypeError, match="number"):
        vosta.offset(SHAPES["square"], "1")


def test_hostile_counts_are_refused_without_allocating():
    # A ring count of 2^32-1 in a few bytes must fail cleanly.
    data = b"\x01\x03\x00\x00\x00\xff\xff\xff\xff"
    with pytest.raises(vosta.Error, match="exceeds the data"):
        vosta.union(data, Polygon())
    nested = b"\x01\x07\x00\x00\x00\x01\x00\x00\x00" * 70 + Polygon().wkb
    with pytest.raises(vosta.Error, match="nest"):
        vosta.union(nested, Polygon())


def test_extended_and_iso_wkb_forms():
    square = SHAPES["square"]
    # Z coordinates (extended flag and ISO 1003) are dropped.
    z = wkt.loads("POLYGON Z((0 0 1,10 0 1,10 10 1,0 10 1,0 0 1))")
    assert vosta.union(z.wkb, Polygon()) == vosta.union(square.wkb, Polygon())
    iso = bytearray(shapely.wkb.dumps(z))
    iso[1:5] = (1003).to_bytes(4, "little")
    assert vosta.union(bytes(iso), Polygon()) == vosta.union(square.wkb, Polygon())
    srid = shapely.wkb.dumps(square, srid=4326)
    assert vosta.union(srid, Polygon()) == vosta.union(square.wkb, Polygon())


def test_error_of_an_element_names_it():
    good = SHAPES["square"]
    with pytest.raises(vosta.Error) as info:
        vosta.union([good, good, b"\x01", good], good)
    assert info.value.index == 2
    with pytest.raises(vosta.Error) as info:
        vosta.union(good, good, fill_rule="odd")
    assert info.value.index is None


LINES = {
    "corner": "LINESTRING(0 0,10 0,10 10)",
    "zigzag": "LINESTRING(0 0,3 4,6 0,9 4,12 0)",
    "closed_loop": "LINESTRING(0 0,10 0,10 10,0 10,0 0)",
    "self_crossing": "LINESTRING(0 0,10 10,10 0,0 10)",
    "two_crossing_lines": "MULTILINESTRING((0 0,10 0),(5 -5,5 5))",
    "repeated_points": "LINESTRING(0 0,0 0,4 3,4 3,8 0)",
}
CAPS = {"round": 1, "butt": 2, "square": 3}


@pytest.mark.parametrize("cap", sorted(CAPS))
@pytest.mark.parametrize("name", sorted(LINES))
def test_buffer_matches_shapely(name, cap):
    line = wkt.loads(LINES[name])
    d = 0.75
    result = vosta.buffer(line, d, cap=cap, round_factor=0)
    expected = line.buffer(d, cap_style=CAPS[cap], resolution=64)
    assert result.is_valid and vosta.is_valid(result), result.wkt
    assert_oriented(result)
    arc = 0.01 * d
    assert_same_area(result, expected, 2 * arc * expected.length + grid_allowance(expected))


def test_buffer_of_lists_and_wkb():
    lines = [wkt.loads(t) for t in LINES.values()]
    loop = [vosta.buffer(x, 0.5, cap="square").wkb for x in lines]
    assert [g.wkb for g in vosta.buffer(lines, 0.5, cap="square", threads=4)] == loop
    assert list(vosta.buffer([x.wkb for x in lines], 0.5, cap="square")) == loop


@pytest.mark.parametrize("call,error,message", [
    (lambda: vosta.buffer(wkt.loads(LINES["corner"]), 0), vosta.Error, "greater than 0"),
    (lambda: vosta.buffer(wkt.loads("LINESTRING(1 1,1 1)"), 1), vosta.Error, "two distinct"),
    (lambda: vosta.buffer(wkt.loads(LINES["corner"]), 1, cap="pointy"), vosta.Error, "cap"),
    (lambda: vosta.buffer(SHAPES["square"], 1), TypeError, "LineString"),
    (lambda: vosta.buffer(SHAPES["square"].wkb, 1), vosta.Error, "geometry type 3"),
])
def test_buffer_errors(call, error, message):
    with pytest.raises(error, match=message):
        call()
