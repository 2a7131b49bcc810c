"""vosta.overlay against geopandas.overlay on two layers of random polygons with attributes.

    PYTHONPATH=build-rel/python python3 bench/python/bench_overlay.py [--features N] [--runs R]
"""

import argparse
import sys

from common import cores, median_time, random_layer, table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--features", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--how", nargs="*", default=["intersection", "union"])
    args = parser.parse_args()

    import geopandas
    import vosta

    left = random_layer(1, args.features)
    right = random_layer(2, args.features)
    rows = []
    for how in args.how:
        g, expected = median_time(lambda: geopandas.overlay(left, right, how=how), args.runs)
        rows.append((how, "geopandas.overlay", "-", "%.2f" % g, len(expected), "1.00"))
        for threads in sorted({1, cores()}):
            t, result = median_time(lambda: vosta.overlay(left, right, how=how, threads=threads),
                                    args.runs)
            rows.append((how, "vosta.overlay", threads, "%.2f" % t, len(result),
                         "%.2f" % (g / t)))
    print("two layers of %d polygons, median of %d runs" % (args.features, args.runs))
    print(table(("how", "overlay", "threads", "seconds", "rows", "speed-up over geopandas"),
                rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
