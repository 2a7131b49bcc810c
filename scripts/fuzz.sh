#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it on its seed corpus for SECONDS (default 60).
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh fuzz_wkt 1200
# Environment: FUZZ_JOBS parallel fuzzing processes (default: all cores), FUZZ_BUILD_DIR
# (default build-fuzz), FUZZ_SEED and FUZZ_RUNS (a fixed random seed and a bound on the inputs
# tried: one process with both replays the same inputs on every machine), FUZZ_TIMEOUT (seconds
# an input may take, default 3). New inputs go to FUZZ_BUILD_DIR/corpus/TARGET, a finding to
# FUZZ_BUILD_DIR/findings/TARGET; the committed seeds stay as they are. Exits non-zero on a
# finding: a crash, a sanitizer report, a failed check, or an input that runs over 3 s (the
# operations' bound is a second per 100 vertices; the sanitizers slow them down about threefold).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
[[ -f fuzz/$target.cpp ]] || { echo "no fuzz target $target in fuzz/" >&2; exit 2; }

scripts/install-deps.sh test fuzz
cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOSTA_FUZZ=ON -DVOSTA_SANITIZE=ON -DVOSTA_BUILD_TESTS=OFF -DVOSTA_BUILD_BENCHMARKS=OFF \
  -DVOSTA_BUILD_TOOLS=OFF -DVOSTA_INSTALL=OFF >/dev/null
build_jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build_dir" -j "$(( build_jobs < 4 ? build_jobs : 4 ))" --target "$target"

corpus=$build_dir/corpus/$target
findings=$build_dir/findings/$target
mkdir -p "$corpus" "$findings"
args=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-3}" -rss_limit_mb=2048 -max_len=4096
      -artifact_prefix="$findings/" -print_final_stats=1 -print_funcs=0)
[[ -f fuzz/$target.dict ]] && args+=(-dict="fuzz/$target.dict")
[[ -n ${FUZZ_SEED:-} ]] && args+=(-seed="$FUZZ_SEED")
[[ -n ${FUZZ_RUNS:-} ]] && args+=(-runs="$FUZZ_RUNS")
(( jobs > 1 )) && args+=(-fork="$jobs")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build_dir/fuzz/$target" "${args[@]}" "$corpus" "fuzz/corpus/$target"
