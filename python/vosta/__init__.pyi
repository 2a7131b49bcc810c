from typing import Any, Hashable, Literal, Optional, Sequence, Union, overload

import numpy as np
import numpy.typing as npt
from geopandas import GeoDataFrame
from shapely.geometry import LineString, MultiLineString, MultiPolygon, Polygon

from . import dask as dask

Geometry = Union[Polygon, MultiPolygon]
GeometryLike = Union[Polygon, MultiPolygon, bytes, bytearray, memoryview]
Geometries = Union[Sequence[GeometryLike], npt.NDArray[np.object_]]
Distances = Union[float, Sequence[float], npt.NDArray[np.floating[Any]]]
FillRule = Literal["winding", "evenodd"]
How = Literal["intersection", "union", "difference", "symmetric_difference"]

class Error(ValueError):
    index: Optional[int]

@overload
def union(a: Geometry, b: GeometryLike, *, threads: Optional[int] = ...,
          fill_rule: FillRule = ..., grid: Optional[int] = ..., dgrid: Optional[float] = ...,
          snap: Optional[float] = ..., arc_deviation: Optional[float] = ...,
          round_factor: Optional[float] = ..., max_line_merge: Optional[float] = ...) -> Geometry: ...
@overload
def union(a: bytes, b: GeometryLike, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def union(a: Union[Geometries, GeometryLike], b: Union[Geometries, GeometryLike], *,
          threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def intersection(a: Geometry, b: GeometryLike, *, threads: Optional[int] = ...,
                 **options: Any) -> Geometry: ...
@overload
def intersection(a: bytes, b: GeometryLike, *, threads: Optional[int] = ...,
                 **options: Any) -> bytes: ...
@overload
def intersection(a: Union[Geometries, GeometryLike], b: Union[Geometries, GeometryLike], *,
                 threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def difference(a: Geometry, b: GeometryLike, *, threads: Optional[int] = ...,
               **options: Any) -> Geometry: ...
@overload
def difference(a: bytes, b: GeometryLike, *, threads: Optional[int] = ...,
               **options: Any) -> bytes: ...
@overload
def difference(a: Union[Geometries, GeometryLike], b: Union[Geometries, GeometryLike], *,
               threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def xor(a: Geometry, b: GeometryLike, *, threads: Optional[int] = ..., **options: Any) -> Geometry: ...
@overload
def xor(a: bytes, b: GeometryLike, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def xor(a: Union[Geometries, GeometryLike], b: Union[Geometries, GeometryLike], *,
        threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def offset(g: Geometry, distance: float, *, threads: Optional[int] = ...,
           **options: Any) -> Geometry: ...
@overload
def offset(g: bytes, distance: float, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def offset(g: Union[Geometries, GeometryLike], distance: Distances, *,
           threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def ring(g: Geometry, width: float, *, threads: Optional[int] = ..., **options: Any) -> Geometry: ...
@overload
def ring(g: bytes, width: float, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def ring(g: Union[Geometries, GeometryLike], width: Distances, *, threads: Optional[int] = ...,
         **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def smooth(g: Geometry, deviation: float, *, threads: Optional[int] = ...,
           **options: Any) -> Geometry: ...
@overload
def smooth(g: bytes, deviation: float, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def smooth(g: Union[Geometries, GeometryLike], deviation: Distances, *,
           threads: Optional[int] = ..., **options: Any) -> npt.NDArray[np.object_]: ...
LineLike = Union[LineString, MultiLineString, bytes, bytearray, memoryview]
Cap = Literal["round", "square", "butt"]

@overload
def buffer(line: Union[LineString, MultiLineString], distance: float, *, cap: Cap = ...,
           threads: Optional[int] = ..., **options: Any) -> Geometry: ...
@overload
def buffer(line: bytes, distance: float, *, cap: Cap = ..., threads: Optional[int] = ...,
           **options: Any) -> bytes: ...
@overload
def buffer(line: Union[Sequence[LineLike], npt.NDArray[np.object_], LineLike],
           distance: Distances, *, cap: Cap = ..., threads: Optional[int] = ...,
           **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def make_valid(g: Geometry, *, threads: Optional[int] = ..., **options: Any) -> Geometry: ...
@overload
def make_valid(g: bytes, *, threads: Optional[int] = ..., **options: Any) -> bytes: ...
@overload
def make_valid(g: Geometries, *, threads: Optional[int] = ...,
               **options: Any) -> npt.NDArray[np.object_]: ...
@overload
def is_valid(g: GeometryLike, *, threads: Optional[int] = ...) -> bool: ...
@overload
def is_valid(g: Geometries, *, threads: Optional[int] = ...) -> npt.NDArray[np.bool_]: ...
@overload
def invalid_reason(g: GeometryLike, *, threads: Optional[int] = ...) -> Optional[str]: ...
@overload
def invalid_reason(g: Geometries, *, threads: Optional[int] = ...) -> npt.NDArray[np.object_]: ...
def overlay(df1: GeoDataFrame, df2: GeoDataFrame, how: How = ..., *,
            threads: Optional[int] = ..., fill_rule: FillRule = ..., grid: Optional[int] = ...,
            dgrid: Optional[float] = ..., snap: Optional[float] = ...,
            arc_deviation: Optional[float] = ..., round_factor: Optional[float] = ...,
            max_line_merge: Optional[float] = ...) -> GeoDataFrame: ...
def dissolve(df: GeoDataFrame, by: Union[None, Hashable, Sequence[Hashable], Any] = ...,
             aggfunc: Any = ..., as_index: bool = ..., sort: bool = ..., dropna: bool = ..., *,
             threads: Optional[int] = ..., **options: Any) -> GeoDataFrame: ...
