#!/usr/bin/env bash
# Every fuzz target on its seed corpus, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer. CI replays a fixed sequence of inputs (one process, a fixed seed, a
# bounded number of runs, at most 60 seconds a target), so that its verdict does not depend on the
# machine's speed or on chance; open-ended fuzzing is scripts/fuzz.sh TARGET SECONDS.
set -euo pipefail
cd "$(dirname "$0")/../.."
declare -A runs=([fuzz_wkt]=1000000 [fuzz_geojson]=300000 [fuzz_wkb]=500000
                 [fuzz_engine_calls]=5000 [fuzz_boolean]=6000 [fuzz_offset]=4000)
for source in fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  FUZZ_JOBS=1 FUZZ_SEED=1 FUZZ_RUNS=${runs[$target]:-10000} FUZZ_TIMEOUT=20 \
    FUZZ_BUILD_DIR=build-ci-fuzz scripts/fuzz.sh "$target" 60
done
