"""overlay and dissolve against geopandas' own on two random layers of 500 polygons with
attributes: the same columns, dtypes, rows and attribute values, and the same geometry within
the grid's allowance."""

import geopandas
import numpy as np
import pandas as pd
import pytest
from shapely.geometry import box

import vosta
from conftest import SHAPES, random_layer

HOWS = ["intersection", "union", "difference", "symmetric_difference"]


@pytest.fixture(scope="module")
def layers():
    left = random_layer(1, 500)
    right = random_layer(2, 500).rename(columns={"kind": "class"})
    return left, right


def assert_frames_match(actual, expected, allowance=1e-6):
    assert list(actual.columns) == list(expected.columns)
    assert actual.geometry.name == expected.geometry.name
    assert list(actual.dtypes.astype(str)) == list(expected.dtypes.astype(str))
    assert len(actual) == len(expected)
    pd.testing.assert_index_equal(actual.index, expected.index)
    geom = expected.geometry.name
    pd.testing.assert_frame_equal(pd.DataFrame(actual.drop(columns=geom)),
                                  pd.DataFrame(expected.drop(columns=geom)))
    for k, (a, e) in enumerate(zip(actual.geometry, expected.geometry)):
        assert a.symmetric_difference(e).area <= allowance * max(1.0, e.length), k
        assert a.is_valid


@pytest.mark.parametrize("how", HOWS)
def test_overlay_matches_geopandas(layers, how):
    left, right = layers
    expected = geopandas.overlay(left, right, how=how)
    actual = vosta.overlay(left, right, how=how)
    assert len(expected) > 200
    assert_frames_match(actual, expected)


@pytest.mark.parametrize("how", HOWS)
def test_overlay_of_touching_features(how):
    # Shared edges and corners give no intersection rows (geopandas drops their line results).
    left = geopandas.GeoDataFrame({"a": [1, 2]}, geometry=[SHAPES["square"],
                                                           SHAPES["square_with_hole"]])
    right = geopandas.GeoDataFrame({"a": [3, 4, 5]}, geometry=[
        SHAPES["edge_neighbour"], SHAPES["corner_neighbour"], SHAPES["in_the_hole"]])
    expected = geopandas.overlay(left, right, how=how, keep_geom_type=True)
    assert_frames_match(vosta.overlay(left, right, how=how), expected)


def test_overlay_of_disjoint_and_empty_layers():
    left = geopandas.GeoDataFrame({"a": [1]}, geometry=[box(0, 0, 1, 1)])
    far = geopandas.GeoDataFrame({"b": [2]}, geometry=[box(5, 5, 6, 6)])
    for how in HOWS:
        assert_frames_match(vosta.overlay(left, far, how=how),
                            geopandas.overlay(left, far, how=how))
    none = geopandas.GeoDataFrame({"b": pd.Series([], dtype="int64")}, geometry=[])
    for how in ("intersection", "difference"):
        actual = vosta.overlay(left, none, how=how)
        expected = geopandas.overlay(left, none, how=how)
        assert list(actual.columns) == list(expected.columns) and len(actual) == len(expected)


def test_overlay_refuses_bad_arguments(layers):
    left, right = layers
    with pytest.raises(ValueError, match="how"):
        vosta.overlay(left, right, how="identity!")
    with pytest.raises(TypeError, match="GeoDataFrame"):
        vosta.overlay(left.geometry, right)
    lines = geopandas.GeoDataFrame(geometry=[box(0, 0, 1, 1).exterior])
    with pytest.raises(TypeError, match="LinearRing"):
        vosta.overlay(left, lines)


def test_overlay_keeps_an_index_and_geometry_name(layers):
    left, right = layers
    left = left.iloc[:100].set_index("name").rename_geometry("shape")
    right = right.iloc[:100]
    for how in HOWS:
        assert_frames_match(vosta.overlay(left, right, how=how),
                            geopandas.overlay(left, right, how=how))


def test_overlay_threads_do_not_change_it(layers):
    left, right = layers
    one = vosta.overlay(left, right, how="union", threads=1)
    many = vosta.overlay(left, right, how="union", threads=8)
    assert [g.wkb for g in one.geometry] == [g.wkb for g in many.geometry]


@pytest.mark.parametrize("by", [None, "kind", ["kind", "small"]])
def test_dissolve_matches_geopandas(layers, by):
    left, _ = layers
    left = left.assign(small=left["value"] < 0.5)
    expected = left.dissolve(by=by)
    actual = vosta.dissolve(left, by=by)
    assert_frames_match(actual, expected)
    assert actual.index.names == expected.index.names


def test_dissolve_options(layers):
    left, _ = layers
    left = left.iloc[:200].copy()
    left.loc[left.index[:10], "kind"] = None
    for kwargs in (dict(aggfunc="sum"), dict(as_index=False), dict(sort=False),
                   dict(dropna=False)):
        if "aggfunc" in kwargs:
            frame = left[["kind", "value", "id", "geometry"]]
        else:
            frame = left
        assert_frames_match(vosta.dissolve(frame, by="kind", **kwargs),
                            frame.dissolve(by="kind", **kwargs))


@pytest.mark.parametrize("how", HOWS)
def test_missing_and_empty_features(how):
    from shapely.geometry import Polygon

    left = geopandas.GeoDataFrame({"a": [1, 2, 3]}, geometry=[box(0, 0, 2, 2), None, Polygon()])
    right = geopandas.GeoDataFrame({"b": [1, 2]}, geometry=[box(1, 1, 3, 3), Polygon()])
    assert_frames_match(vosta.overlay(left, right, how=how),
                        geopandas.overlay(left, right, how=how))
    assert_frames_match(vosta.dissolve(left), left.dissolve())
