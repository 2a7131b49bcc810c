#!/usr/bin/env bash
# The tests of engines in many threads, built with ThreadSanitizer: only they and the library.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh
build_dir=build-ci-tsan
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOSTA_SANITIZE_THREAD=ON \
  -DVOSTA_WARNINGS_AS_ERRORS=ON -DVOSTA_BUILD_BENCHMARKS=OFF -DVOSTA_BUILD_ORACLE_TESTS=OFF
jobs=$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))
cmake --build "$build_dir" -j "$jobs" --target test_engine_isolation
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# ThreadSanitizer needs the address layout it was built for; some kernels randomise more than it
# allows, so the tests run without address randomisation where setarch can turn it off.
runner=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
  runner=(setarch "$(uname -m)" -R)
fi
"${runner[@]}" ctest --test-dir "$build_dir" --output-on-failure -R '^Engine(Isolation|Threads)\.'
