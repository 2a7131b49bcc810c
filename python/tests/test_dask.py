"""vosta.dask.overlay on a LocalCluster of 4 workers against vosta.overlay on the whole layers,
with tiles small enough that many pairs span several tiles."""

import geopandas
import numpy as np
import pytest

import vosta
import vosta.dask
from conftest import random_layer

distributed = pytest.importorskip("distributed")

HOWS = ["intersection", "union", "difference", "symmetric_difference"]


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                       dashboard_address=None)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()


@pytest.fixture(scope="module")
def layers():
    return random_layer(11, 400, radius=(2.0, 9.0)), random_layer(12, 400, radius=(2.0, 9.0))


def same_frames(a, b):
    assert list(a.columns) == list(b.columns)
    assert list(a.dtypes.astype(str)) == list(b.dtypes.astype(str))
    geom = b.geometry.name
    import pandas as pd

    pd.testing.assert_frame_equal(pd.DataFrame(a.drop(columns=geom)),
                                  pd.DataFrame(b.drop(columns=geom)))
    # The engine computes each part alike wherever it runs: the same bytes.
    assert [g.wkb for g in a.geometry] == [g.wkb for g in b.geometry]


def spanning_pairs(left, right, tiling):
    lb = np.array([g.bounds for g in left.geometry])
    rb = np.array([g.bounds for g in right.geometry])
    from vosta import _vosta

    i1, i2 = _vosta.box_pairs(lb, rb)
    spanning = 0
    for a, b in zip(i1, i2):
        box = (max(lb[a, 0], rb[b, 0]), max(lb[a, 1], rb[b, 1]),
               min(lb[a, 2], rb[b, 2]), min(lb[a, 3], rb[b, 3]))
        spanning += len(tiling.tiles_of_box(box)) > 1
    return spanning, len(i1)


@pytest.mark.parametrize("how", HOWS)
def test_dask_overlay_equals_overlay(client, layers, how):
    left, right = layers
    expected = vosta.overlay(left, right, how=how)
    actual = vosta.dask.overlay(left, right, how=how, partitions=64, client=client)
    same_frames(actual, expected)


def test_small_tiles_split_many_pairs(layers):
    left, right = layers
    boxes = np.vstack([np.array([g.bounds for g in df.geometry]) for df in layers])
    tiling = vosta.dask.Tiling(boxes, 64)
    assert len(tiling.tiles()) >= 60
    spanning, total = spanning_pairs(left, right, tiling)
    assert spanning > total / 5, (spanning, total)


def test_tiles_follow_density():
    # Features crowded into one corner get most of the tiles.
    rng = np.random.default_rng(5)
    crowd = np.column_stack([rng.uniform(0, 1, 900), rng.uniform(0, 1, 900)])
    sparse = np.column_stack([rng.uniform(0, 100, 100), rng.uniform(0, 100, 100)])
    centres = np.vstack([crowd, sparse])
    boxes = np.column_stack([centres - 0.01, centres + 0.01])
    tiling = vosta.dask.Tiling(boxes, 16)
    in_crowd = sum(1 for c, r in tiling.tiles()
                   if (c == 0 or tiling.xcuts[c - 1] < 1) and
                   (r == 0 or tiling.ycuts[c][r - 1] < 1))
    assert in_crowd >= 9


def test_every_point_lies_in_one_tile(layers):
    boxes = np.vstack([np.array([g.bounds for g in df.geometry]) for df in layers])
    tiling = vosta.dask.Tiling(boxes, 20)
    rng = np.random.default_rng(3)
    for x, y in rng.uniform(-10, 110, size=(500, 2)):
        tile = tiling.tile_of(x, y)
        assert tile in tiling.tiles()
        # A box around the point meets its tile; a box that is the point meets only it.
        assert tiling.tiles_of_box((x, y, x, y)) == [tile]
        assert tile in tiling.tiles_of_box((x - 1, y - 1, x + 1, y + 1))


def test_dask_overlay_of_files(client, layers, tmp_path):
    pytest.importorskip("fiona")
    left, right = layers
    paths = []
    for k, part in enumerate((left.iloc[:150], left.iloc[150:])):
        path = tmp_path / ("left%d.geojson" % k)
        part.to_file(path, driver="GeoJSON")
        paths.append(str(path))
    right_path = tmp_path / "right.geojson"
    right.to_file(right_path, driver="GeoJSON")
    read_left = geopandas.GeoDataFrame(
        __import__("pandas").concat([geopandas.read_file(p) for p in paths], ignore_index=True))
    expected = vosta.overlay(read_left, geopandas.read_file(right_path), how="intersection")
    actual = vosta.dask.overlay(paths, [str(right_path)], how="intersection", partitions=16,
                                client=client)
    same_frames(actual, expected)


def test_dask_overlay_uses_the_active_client(client, layers):
    left, right = layers
    left, right = left.iloc[:50], right.iloc[:50]
    expected = vosta.overlay(left, right, how="intersection")
    with distributed.Client(client.cluster) as active:
        assert distributed.get_client() is active
        same_frames(vosta.dask.overlay(left, right, how="intersection", partitions=4), expected)


def test_dask_overlay_refuses_bad_arguments(client, layers):
    left, right = layers
    with pytest.raises(ValueError, match="partitions"):
        vosta.dask.overlay(left, right, partitions=0, client=client)
    with pytest.raises(ValueError, match="how"):
        vosta.dask.overlay(left, right, how="nope", client=client)
    with pytest.raises(TypeError, match="list of file names"):
        vosta.dask.overlay("left.geojson", right, client=client)
