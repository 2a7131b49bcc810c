"""Overlay and dissolve of GeoDataFrames, computed by the engine.

The frames come out with the columns, dtypes and rows that geopandas' own ``overlay`` and
``dissolve`` give; the geometry work is split into parts (pairs of features, and each feature
less its neighbours) so that vosta.dask can compute the same parts on a cluster and assemble the
same frames.
"""

import numpy as np
import pandas as pd

from . import _vosta

_HOWS = ("intersection", "union", "symmetric_difference", "difference")
_EMPTY = b"\x01\x03\x00\x00\x00\x00\x00\x00\x00"


def _is_empty(wkb):
    # The engine's empty result is written as POLYGON EMPTY; anything else holds a polygon.
    return len(wkb) == len(_EMPTY)


def _check_frame(df, name):
    import geopandas

    if isinstance(df, geopandas.GeoSeries) or not isinstance(df, geopandas.GeoDataFrame):
        raise TypeError(name + " must be a GeoDataFrame")
    types = df.geom_type[~df.geometry.is_empty].dropna()
    other = types[~types.isin(["Polygon", "MultiPolygon"])]
    if len(other):
        raise TypeError(name + " holds a " + other.iloc[0] +
                        ": overlay and dissolve work on Polygon and MultiPolygon features")


def layer_wkb(df):
    """WKB of each feature of df (a missing feature as an empty polygon) and the features' boxes
    as an (n, 4) array, NaN for empty features."""
    wkbs = [_EMPTY if g is None else g.wkb for g in df.geometry]
    return wkbs, _vosta.wkb_boxes(wkbs, 0)


def intersection_part(wkb1, wkb2, boxes1, boxes2, options, threads):
    """The pairs (i, j) whose boxes meet and whose intersection has area, sorted, with the
    intersection's WKB."""
    idx1, idx2 = _vosta.box_pairs(boxes1, boxes2)
    results = _vosta.boolean("intersection", [wkb1[i] for i in idx1], [wkb2[j] for j in idx2],
                             options, threads)
    keep = np.array([not _is_empty(w) for w in results], dtype=bool)
    kept = [w for w, k in zip(results, keep) if k]
    return idx1[keep], idx2[keep], kept


def difference_part(wkb1, wkb2, boxes1, boxes2, options, threads):
    """Each feature of the first layer less every feature of the second whose box meets its box
    (the neighbours in their input order)."""
    idx1, idx2 = _vosta.box_pairs(boxes1, boxes2)
    offsets = np.searchsorted(idx1, np.arange(len(wkb1) + 1)).astype(np.int64)
    return _vosta.difference_many(wkb1, wkb2, offsets.tolist(), idx2.tolist(), options, threads)


def _geoseries(wkbs, index, crs):
    import geopandas
    import shapely.wkb

    return geopandas.GeoSeries([shapely.wkb.loads(w) for w in wkbs], index=index, crs=crs)


def _frame_intersection(df1, df2, idx1, idx2, geoms):
    from geopandas import GeoDataFrame

    if len(idx1) == 0:
        return _empty_intersection(df1, df2, with_ids=True)
    pairs = pd.DataFrame({"__idx1": idx1, "__idx2": idx2})
    df1 = df1.reset_index(drop=True)
    df2 = df2.reset_index(drop=True)
    inter = pairs.merge(df1.drop(df1._geometry_column_name, axis=1), left_on="__idx1",
                        right_index=True)
    inter = inter.merge(df2.drop(df2._geometry_column_name, axis=1), left_on="__idx2",
                        right_index=True, suffixes=("_1", "_2"))
    # The merges keep the pairs' positions as the index (in an order of their own): the
    # geometries join by that label, as geopandas joins them.
    return GeoDataFrame(inter, geometry=_geoseries(geoms, pd.RangeIndex(len(geoms)), df1.crs),
                        crs=df1.crs)


def _empty_intersection(df1, df2, with_ids):
    result = df1.iloc[:0].merge(df2.iloc[:0].drop(df2.geometry.name, axis=1), left_index=True,
                                right_index=True, suffixes=("_1", "_2"))
    if with_ids:
        result["__idx1"] = None
        result["__idx2"] = None
    return result[result.columns.drop(df1.geometry.name).tolist() + [df1.geometry.name]]


def _frame_difference(df, geoms):
    empty = np.array([_is_empty(w) for w in geoms], dtype=bool)
    kept = [w for w, e in zip(geoms, empty) if not e]
    out = df[~empty].copy()
    out[out._geometry_column_name] = _geoseries(kept, out.index, df.crs)
    return out


def _ensure_geometry_column(df):
    if df._geometry_column_name != "geometry":
        if "geometry" in df.columns:
            df.drop("geometry", axis=1, inplace=True)
        df.rename(columns={df._geometry_column_name: "geometry"}, copy=False, inplace=True)
        df.set_geometry("geometry", inplace=True)


def _frame_symmetric(df1, df2, diff1, diff2):
    from geopandas import GeoDataFrame

    d1 = _frame_difference(df1, diff1)
    d2 = _frame_difference(df2, diff2)
    d1["__idx1"] = range(len(d1))
    d2["__idx2"] = range(len(d2))
    d1["__idx2"] = np.nan
    d2["__idx1"] = np.nan
    _ensure_geometry_column(d1)
    _ensure_geometry_column(d2)
    sym = d1.merge(d2, on=["__idx1", "__idx2"], how="outer", suffixes=("_1", "_2"))
    geometry = sym.geometry_1.copy()
    geometry.name = "geometry"
    geometry.loc[sym.geometry_1.isnull()] = sym.loc[sym.geometry_1.isnull(), "geometry_2"]
    sym.drop(["geometry_1", "geometry_2"], axis=1, inplace=True)
    sym.reset_index(drop=True, inplace=True)
    return GeoDataFrame(sym, geometry=geometry, crs=df1.crs)


def check_overlay_args(df1, df2, how):
    if how not in _HOWS:
        raise ValueError("how must be one of " + ", ".join(repr(h) for h in _HOWS) + ", not " +
                         repr(how))
    _check_frame(df1, "df1")
    _check_frame(df2, "df2")


def boxes_disjoint(boxes1, boxes2):
    """Whether the two layers' extents are apart (or either layer is empty)."""
    if not np.isfinite(boxes1).any() or not np.isfinite(boxes2).any():
        return True
    a = [np.nanmin(boxes1[:, 0]), np.nanmin(boxes1[:, 1]), np.nanmax(boxes1[:, 2]),
         np.nanmax(boxes1[:, 3])]
    b = [np.nanmin(boxes2[:, 0]), np.nanmin(boxes2[:, 1]), np.nanmax(boxes2[:, 2]),
         np.nanmax(boxes2[:, 3])]
    return not (a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3])


def assemble(df1, df2, how, inter=None, diff1=None, diff2=None):
    """The overlay frame from its computed parts: inter = (idx1, idx2, wkbs) of the intersecting
    pairs; diff1 and diff2 the WKB of each feature less the other layer."""
    if how == "intersection" and inter is None:
        return _empty_intersection(df1, df2, with_ids=False)
    if how == "difference":
        result = _frame_difference(df1, diff1)
    elif how == "intersection":
        result = _frame_intersection(df1, df2, *inter)
    elif how == "symmetric_difference":
        result = _frame_symmetric(df1, df2, diff1, diff2)
    else:
        dfinter = _frame_intersection(df1, df2, *inter)
        dfsym = _frame_symmetric(df1, df2, diff1, diff2)
        result = pd.concat([dfinter, dfsym], ignore_index=True, sort=False)
        columns = list(result.columns)
        columns.remove("geometry")
        columns.append("geometry")
        result = result.reindex(columns=columns)
    if how != "difference":
        result.drop(["__idx1", "__idx2"], axis=1, inplace=True)
    result.reset_index(drop=True, inplace=True)
    return result


def overlay(df1, df2, how="intersection", *, threads=None, **options):
    """Overlay of two GeoDataFrames of polygons, as geopandas.overlay gives it (same columns,
    dtypes and rows), with every geometry computed by the engine.

    - ``intersection``: one row per pair of features whose intersection has area, with the
      columns of both (clashing names get the suffixes ``_1`` and ``_2``), in geopandas' order:
      the pairs sorted by df1's row and then df2's, then grouped (stably) by df2's feature, the
      groups in the order in which their feature first appears.
    - ``difference``: each feature of df1 less every feature of df2, in df1's order; features
      left empty are dropped.
    - ``symmetric_difference``: the differences of df1's features (df1's order) followed by
      those of df2's features (df2's order), with the columns of both.
    - ``union``: the intersection rows followed by the symmetric difference rows.

    The index is a new range index. Settings and threads as for :func:`vosta.union`.
    """
    from . import _options, _threads

    check_overlay_args(df1, df2, how)
    opts = _options(options)
    nthreads = _threads(threads)
    wkb1, boxes1 = layer_wkb(df1)
    wkb2, boxes2 = layer_wkb(df2)
    inter = diff1 = diff2 = None
    if how in ("intersection", "union") and not (how == "intersection" and
                                                  boxes_disjoint(boxes1, boxes2)):
        inter = intersection_part(wkb1, wkb2, boxes1, boxes2, opts, nthreads)
    if how != "intersection":
        diff1 = difference_part(wkb1, wkb2, boxes1, boxes2, opts, nthreads)
    if how in ("symmetric_difference", "union"):
        diff2 = difference_part(wkb2, wkb1, boxes2, boxes1, opts, nthreads)
    return assemble(df1, df2, how, inter, diff1, diff2)


def dissolve(df, by=None, aggfunc="first", as_index=True, sort=True, dropna=True, *,
             threads=None, **options):
    """The features of df united per group, as GeoDataFrame.dissolve gives it: one row per
    value of ``by`` (a column name, a list of them, or anything pandas groups by; None puts every
    feature in one group), in the order of the groups (sorted when sort is true), the geometry
    column first and the other columns aggregated with aggfunc. The union of each group is the
    engine's."""
    from geopandas import GeoDataFrame

    from . import _options, _threads

    _check_frame(df, "df")
    opts = _options(options)
    if by is None:
        by = np.zeros(len(df), dtype="int64")
    kwargs = dict(by=by, sort=sort, dropna=dropna)
    geom_name = df.geometry.name
    data = df.drop(labels=geom_name, axis=1)
    aggregated = data.groupby(**kwargs).agg(aggfunc)
    aggregated.columns = aggregated.columns.to_flat_index()

    groups = df.groupby(**kwargs)
    number = np.asarray(groups.ngroup(), dtype=np.int64)
    wkbs, _ = layer_wkb(df)
    order = np.argsort(number, kind="stable")
    order = order[number[order] >= 0]
    offsets = np.searchsorted(number[order], np.arange(groups.ngroups + 1))
    united = _vosta.union_groups(wkbs, offsets.astype(np.int64).tolist(),
                                 order.astype(np.int64).tolist(), opts, _threads(threads))
    geometry = _geoseries(united, aggregated.index, df.crs)
    geometry.name = geom_name
    result = GeoDataFrame(geometry, geometry=geom_name, crs=df.crs).join(aggregated)
    if not as_index:
        result = result.reset_index()
    return result
