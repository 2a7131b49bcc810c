#!/usr/bin/env bash
# Builds everything and runs every test. Exits non-zero on any failure.
#   scripts/test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# The differential tests' translation units take about 1.5 GB each to compile: leave room.
if [[ -r /proc/meminfo ]]; then
  mem_jobs=$(awk '/^MemAvailable:/ { print int($2 / 1572864) }' /proc/meminfo)
  if [[ -n $mem_jobs ]] && (( mem_jobs >= 1 && mem_jobs < jobs )); then
    jobs=$mem_jobs
  fi
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTA_REQUIRE_ORACLE_TESTS=ON -DVOSTA_REQUIRE_FORMATS=ON "$@"
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
