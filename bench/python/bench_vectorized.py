"""The vectorized union of many pairs of 64-gons against shapely's union in a Python loop
(shapely 1.8: GEOS underneath), at 1 thread and at all threads.

    PYTHONPATH=build-rel/python python3 bench/python/bench_vectorized.py [--pairs N] [--runs R]
"""

import argparse
import random
import sys

from common import cores, median_time, regular_jittered, table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pairs", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--vertices", type=int, default=64)
    args = parser.parse_args()

    import vosta

    rng = random.Random(7)
    a, b = [], []
    for _ in range(args.pairs):
        x, y = rng.uniform(0, 100), rng.uniform(0, 100)
        a.append(regular_jittered(rng, x, y, 5.0, args.vertices))
        b.append(regular_jittered(rng, x + rng.uniform(-4, 4), y + rng.uniform(-4, 4), 5.0,
                                  args.vertices))

    shapely_time, expected = median_time(lambda: [p.union(q) for p, q in zip(a, b)], args.runs)
    rows = [("shapely loop (GEOS)", 1, "%.2f" % shapely_time, "%.0f" % (args.pairs / shapely_time),
             "1.00")]
    wkb_a, wkb_b = [g.wkb for g in a], [g.wkb for g in b]
    worst = 0.0
    for threads in sorted({1, cores()}):
        t, result = median_time(lambda: vosta.union(a, b, threads=threads), args.runs)
        rows.append(("vosta.union, shapely in and out", threads, "%.2f" % t,
                     "%.0f" % (args.pairs / t), "%.2f" % (shapely_time / t)))
        t, _ = median_time(lambda: vosta.union(wkb_a, wkb_b, threads=threads), args.runs)
        rows.append(("vosta.union, WKB in and out", threads, "%.2f" % t,
                     "%.0f" % (args.pairs / t), "%.2f" % (shapely_time / t)))
        for k in range(0, args.pairs, max(1, args.pairs // 1000)):
            worst = max(worst, result[k].symmetric_difference(expected[k]).area)
    print("%d pairs of %d-gons, median of %d runs" % (args.pairs, args.vertices, args.runs))
    print(table(("union of each pair", "threads", "seconds", "pairs/s", "speed-up over shapely"),
                rows))
    print("largest area of the symmetric difference to shapely's result (1 in 1000 checked): "
          "%.3g" % worst)
    return 0


if __name__ == "__main__":
    sys.exit(main())
