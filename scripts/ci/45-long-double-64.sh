#!/usr/bin/env bash
# The engine's tests in a build whose long double is as wide as a double (as with MSVC and on ARM
# Macs): a result that depends on the width of long double fails here. Builds every test program
# of tests/unit, tests/io, tests/property and tests/e2e and the exact-crossing oracle; the
# Boost.Geometry differential suites are left out (steps 10 and 20 run them).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh

build_dir=build-ci-ld64
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-mlong-double-64 \
  -DVOSTA_WARNINGS_AS_ERRORS=ON -DVOSTA_BUILD_BENCHMARKS=OFF -DVOSTA_BUILD_PYTHON=OFF \
  -DVOSTA_REQUIRE_ORACLE_TESTS=ON

targets=(oracle_crossing)
for source in tests/unit/test_*.cpp tests/io/test_*.cpp tests/property/test_*.cpp \
  tests/e2e/test_*.cpp; do
  [[ -e $source ]] && targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
# The differential suites that were not built register a placeholder test each; skip those.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" -E '_NOT_BUILT'
