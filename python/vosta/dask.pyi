from typing import Any, List, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt
from distributed import Client
from geopandas import GeoDataFrame

Layer = Union[GeoDataFrame, Sequence[str]]
Tile = Tuple[int, int]

class Tiling:
    xcuts: List[float]
    ycuts: List[List[float]]
    def __init__(self, boxes: npt.NDArray[np.float64], partitions: int) -> None: ...
    def tiles(self) -> List[Tile]: ...
    def tile_of(self, x: float, y: float) -> Tile: ...
    def tiles_of_box(self, box: Sequence[float]) -> List[Tile]: ...

def overlay(left: Layer, right: Layer,
            how: Literal["intersection", "union", "difference", "symmetric_difference"] = ...,
            partitions: Optional[int] = ..., *, client: Optional[Client] = ...,
            **options: Any) -> GeoDataFrame: ...
