#!/usr/bin/env bash
# Style: every tracked C++ file formatted with the checked-in .clang-format, and the libraries and
# programs (not the tests, to stay light) built with -Wshadow -Wconversion as errors.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh test style

echo "-- clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "-- -Wshadow -Wconversion"
build_dir=build-ci-strict
jobs=$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTA_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CXX_FLAGS="-Wshadow -Wconversion" -DVOSTA_BUILD_TESTS=OFF -DVOSTA_BUILD_TOOLS=ON \
  -DVOSTA_BUILD_BENCHMARKS=OFF -DVOSTA_BUILD_PYTHON=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target vosta vosta_io vosta_cli vosta_tool test_console
