"""Shared pieces of the Python benchmarks: random inputs, timing and Markdown tables."""

import math
import os
import random
import statistics
import time


def regular_jittered(rng, cx, cy, radius, vertices):
    """A star-shaped polygon of the given number of vertices (one per sector, so simple)."""
    from shapely.geometry import Polygon

    step = 2 * math.pi / vertices
    points = []
    for k in range(vertices):
        angle = step * (k + rng.uniform(0.1, 0.9))
        r = radius * rng.uniform(0.7, 1.0)
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return Polygon(points)


def random_layer(seed, count, vertices=(6, 16)):
    """count random polygons with attributes, about three neighbours each, in a square whose
    side grows with the square root of count."""
    import geopandas

    rng = random.Random(seed)
    side = 10.0 * math.sqrt(count)
    geoms = [regular_jittered(rng, rng.uniform(0, side), rng.uniform(0, side),
                              rng.uniform(3.0, 8.0), rng.randint(*vertices))
             for _ in range(count)]
    return geopandas.GeoDataFrame({"id": range(count),
                                   "value": [rng.random() for _ in range(count)]},
                                  geometry=geoms)


def median_time(function, runs):
    times = []
    result = None
    for _ in range(runs):
        start = time.perf_counter()
        result = function()
        times.append(time.perf_counter() - start)
    return statistics.median(times), result


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
