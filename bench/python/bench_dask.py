"""vosta.dask.overlay of two large layers on a LocalCluster of 1, 2, 4 and 8 workers (one
thread each), with the speed-up over one worker.

    PYTHONPATH=build-rel/python python3 bench/python/bench_dask.py [--features N] [--workers 1 2 4 8]
"""

import argparse
import sys
import time

from common import random_layer, table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--features", type=int, default=1000000)
    parser.add_argument("--workers", type=int, nargs="*", default=[1, 2, 4, 8])
    parser.add_argument("--how", default="intersection")
    parser.add_argument("--partitions-per-worker", type=int, default=8)
    parser.add_argument("--single", action="store_true",
                        help="also time vosta.overlay in this process, for reference")
    args = parser.parse_args()

    import distributed
    import vosta.dask

    start = time.perf_counter()
    left = random_layer(1, args.features)
    right = random_layer(2, args.features)
    print("made two layers of %d polygons in %.1f s" % (args.features, time.perf_counter() - start))
    rows = []
    base = None
    rows_out = None
    for workers in args.workers:
        cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                           processes=True, dashboard_address=None)
        with distributed.Client(cluster) as client:
            start = time.perf_counter()
            result = vosta.dask.overlay(left, right, how=args.how,
                                        partitions=args.partitions_per_worker * max(workers, 4),
                                        client=client)
            t = time.perf_counter() - start
        cluster.close()
        if rows_out is None:
            rows_out = len(result)
        assert len(result) == rows_out
        base = base or t
        rows.append((workers, "%.1f" % t, len(result), "%.2f" % (base / t),
                     "%.2f" % (base / t / workers)))
    if args.single:
        import vosta

        start = time.perf_counter()
        single = vosta.overlay(left, right, how=args.how)
        t = time.perf_counter() - start
        assert len(single) == rows_out
        rows.append(("vosta.overlay in one process, all threads", "%.1f" % t, len(single),
                     "%.2f" % (base / t), "-"))
    print("vosta.dask.overlay how=%s of two layers of %d polygons" % (args.how, args.features))
    print(table(("workers", "seconds", "rows", "speed-up", "per worker"), rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
