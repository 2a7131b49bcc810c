"""Overlay of layers too large for one process, on a Dask cluster.

The plane is cut into tiles by the layers' extent and density: columns at quantiles of the
features' box centres in x, each column cut into rows at quantiles of its features' centres in
y, so that tiles hold about equal numbers of features. Tiles are half-open on their upper sides
and the outer ones reach to infinity, so every point lies in exactly one tile. Each tile is one
task; it receives the features whose boxes meet it and computes:

- for intersections, every pair whose boxes meet and the lower-left corner of whose boxes'
  intersection lies in the tile: a pair spanning several tiles is computed once;
- for differences, every feature the lower-left corner of whose box lies in the tile, less its
  neighbours of the other layer (which the task receives too).

The parts are gathered in input order and assembled into the frame that vosta.overlay returns
for the whole layers, row for row.
"""

import bisect
import math

import numpy as np

from . import _options, _overlay, _vosta


def _read_layer(layer, name):
    import geopandas
    import pandas as pd

    if isinstance(layer, geopandas.GeoDataFrame):
        return layer
    if isinstance(layer, (str, bytes)) or not hasattr(layer, "__iter__"):
        raise TypeError(name + " must be a GeoDataFrame or a list of file names")
    frames = [geopandas.read_file(path) for path in layer]
    if not frames:
        raise ValueError(name + " names no file")
    return geopandas.GeoDataFrame(pd.concat(frames, ignore_index=True), crs=frames[0].crs)


class Tiling:
    """Tiles over the boxes of both layers: x cuts, and y cuts per column."""

    def __init__(self, boxes, partitions):
        finite = boxes[np.isfinite(boxes).all(axis=1)]
        columns = max(1, int(math.ceil(math.sqrt(partitions))))
        rows = max(1, int(math.ceil(partitions / columns)))
        cx = (finite[:, 0] + finite[:, 2]) / 2
        cy = (finite[:, 1] + finite[:, 3]) / 2
        self.xcuts = self._cuts(cx, columns)
        self.ycuts = []
        col = np.array([bisect.bisect_right(self.xcuts, x) for x in cx], dtype=np.int64)
        for c in range(len(self.xcuts) + 1):
            self.ycuts.append(self._cuts(cy[col == c], rows))

    @staticmethod
    def _cuts(values, parts):
        if len(values) == 0 or parts <= 1:
            return []
        q = np.quantile(values, np.arange(1, parts) / parts)
        return sorted(set(float(v) for v in q))

    def tiles(self):
        return [(c, r) for c in range(len(self.xcuts) + 1) for r in range(len(self.ycuts[c]) + 1)]

    def tile_of(self, x, y):
        c = bisect.bisect_right(self.xcuts, x)
        return c, bisect.bisect_right(self.ycuts[c], y)

    def tiles_of_box(self, box):
        """The tiles a closed box meets."""
        c0 = bisect.bisect_right(self.xcuts, box[0])
        c1 = bisect.bisect_right(self.xcuts, box[2])
        out = []
        for c in range(c0, c1 + 1):
            r0 = bisect.bisect_right(self.ycuts[c], box[1])
            r1 = bisect.bisect_right(self.ycuts[c], box[3])
            out.extend((c, r) for r in range(r0, r1 + 1))
        return out


def _members(tiling, boxes):
    """Tile -> the indices (ascending) of the features whose boxes meet it."""
    finite = np.isfinite(boxes).all(axis=1)
    c0 = np.searchsorted(tiling.xcuts, boxes[:, 0], side="right")
    c1 = np.searchsorted(tiling.xcuts, boxes[:, 2], side="right")
    members = {}
    for c, ycuts in enumerate(tiling.ycuts):
        in_column = np.flatnonzero(finite & (c0 <= c) & (c <= c1))
        r0 = np.searchsorted(ycuts, boxes[in_column, 1], side="right")
        r1 = np.searchsorted(ycuts, boxes[in_column, 3], side="right")
        for r in range(len(ycuts) + 1):
            found = in_column[(r0 <= r) & (r <= r1)]
            if len(found):
                members[(c, r)] = found.tolist()
    return members


def _owners(tiling, boxes):
    """Tile -> the indices of the features the lower-left corner of whose box it holds."""
    finite = np.isfinite(boxes).all(axis=1)
    column = np.searchsorted(tiling.xcuts, boxes[:, 0], side="right")
    owners = {}
    for c, ycuts in enumerate(tiling.ycuts):
        in_column = np.flatnonzero(finite & (column == c))
        row = np.searchsorted(ycuts, boxes[in_column, 1], side="right")
        for r in range(len(ycuts) + 1):
            found = in_column[row == r]
            if len(found):
                owners[(c, r)] = found.tolist()
    return owners


def _intersection_task(payload):
    tile, xcuts, ycuts, ids1, wkb1, boxes1, ids2, wkb2, boxes2, options = payload
    i1, i2 = _vosta.box_pairs(boxes1, boxes2)
    # The lower-left corner of each pair's box intersection, and whether it lies in this tile.
    x = np.maximum(boxes1[i1, 0], boxes2[i2, 0])
    y = np.maximum(boxes1[i1, 1], boxes2[i2, 1])
    column, row = tile
    own = np.searchsorted(xcuts, x, side="right") == column
    own &= np.searchsorted(ycuts[column], y, side="right") == row
    i1, i2 = i1[own], i2[own]
    results = _vosta.boolean("intersection", [wkb1[a] for a in i1], [wkb2[b] for b in i2],
                             options, 1)
    keep = [not _overlay._is_empty(w) for w in results]
    return ([ids1[a] for a, k in zip(i1, keep) if k], [ids2[b] for b, k in zip(i2, keep) if k],
            [w for w, k in zip(results, keep) if k])


def _difference_task(payload):
    ids, wkb, boxes, wkb_other, boxes_other, options = payload
    return ids, _overlay.difference_part(wkb, wkb_other, boxes, boxes_other, options, 1)


def _default_client():
    from distributed import Client, LocalCluster

    try:
        from distributed import get_client

        return get_client(), None
    except ValueError:
        cluster = LocalCluster(processes=True, threads_per_worker=1, dashboard_address=None)
        return Client(cluster), cluster


def overlay(left, right, how="intersection", partitions=None, *, client=None, **options):
    """vosta.overlay(left, right, how) computed on a Dask cluster, tile by tile.

    left and right are GeoDataFrames or lists of files that geopandas.read_file reads (their
    features are concatenated in list order). partitions is the number of tiles to aim for
    (default: four per worker thread). The work runs on client, else on the active
    distributed.Client, else on a LocalCluster started (and closed) for this call. Settings as
    for vosta.union. The result equals vosta.overlay(left, right, how) row for row.
    """
    import numbers

    left = _read_layer(left, "left")
    right = _read_layer(right, "right")
    _overlay.check_overlay_args(left, right, how)
    opts = _options(options)
    cluster = None
    if client is None:
        client, cluster = _default_client()
    try:
        if partitions is None:
            partitions = 4 * max(1, sum(client.nthreads().values()))
        if not isinstance(partitions, numbers.Integral) or partitions < 1:
            raise ValueError("partitions must be a positive integer")
        wkb1, boxes1 = _overlay.layer_wkb(left)
        wkb2, boxes2 = _overlay.layer_wkb(right)
        tiling = Tiling(np.vstack([boxes1, boxes2]), int(partitions))
        inter = diff1 = diff2 = None
        if how in ("intersection", "union") and not (
                how == "intersection" and _overlay.boxes_disjoint(boxes1, boxes2)):
            inter = _distributed_intersection(client, tiling, wkb1, boxes1, wkb2, boxes2, opts)
        if how != "intersection":
            diff1 = _distributed_difference(client, tiling, wkb1, boxes1, wkb2, boxes2, opts)
        if how in ("symmetric_difference", "union"):
            diff2 = _distributed_difference(client, tiling, wkb2, boxes2, wkb1, boxes1, opts)
        return _overlay.assemble(left, right, how, inter, diff1, diff2)
    finally:
        if cluster is not None:
            client.close()
            cluster.close()


def _run(client, task, payloads):
    """task of each payload on the cluster, the results in the payloads' order. The payloads go
    to the workers directly (scattered), not through the task graph."""
    if not payloads:
        return []
    data = client.scatter(payloads, hash=False)
    return client.gather([client.submit(task, d, pure=False) for d in data])


def _distributed_intersection(client, tiling, wkb1, boxes1, wkb2, boxes2, options):
    m1 = _members(tiling, boxes1)
    m2 = _members(tiling, boxes2)
    payloads = []
    for tile in tiling.tiles():
        a, b = m1.get(tile), m2.get(tile)
        if a and b:
            payloads.append((tile, tiling.xcuts, tiling.ycuts, a, [wkb1[k] for k in a],
                             boxes1[a], b, [wkb2[k] for k in b], boxes2[b], options))
    idx1, idx2, geoms = [], [], []
    for part in _run(client, _intersection_task, payloads):
        idx1.extend(part[0])
        idx2.extend(part[1])
        geoms.extend(part[2])
    order = sorted(range(len(idx1)), key=lambda k: (idx1[k], idx2[k]))
    return (np.array([idx1[k] for k in order], dtype=np.int64),
            np.array([idx2[k] for k in order], dtype=np.int64), [geoms[k] for k in order])


def _distributed_difference(client, tiling, wkb, boxes, wkb_other, boxes_other, options):
    owners = _owners(tiling, boxes)
    tiles = sorted(owners)
    # The neighbours of each tile's features, found once for all tiles.
    i1, i2 = _vosta.box_pairs(boxes, boxes_other)
    owner = np.full(len(wkb), -1, dtype=np.int64)
    for number, tile in enumerate(tiles):
        owner[owners[tile]] = number
    pair_owner = owner[i1]
    payloads = []
    for number, tile in enumerate(tiles):
        own = owners[tile]
        others = np.unique(i2[pair_owner == number]).tolist()
        payloads.append((own, [wkb[k] for k in own], boxes[own], [wkb_other[k] for k in others],
                         boxes_other[others] if others else np.zeros((0, 4)), options))
    result = [_overlay._EMPTY] * len(wkb)
    for ids, parts in _run(client, _difference_task, payloads):
        for k, w in zip(ids, parts):
            result[k] = w
    # Features with no box (missing or empty) are empty less anything.
    return result
