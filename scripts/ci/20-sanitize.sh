#!/usr/bin/env bash
# The same tests in a Debug build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/../.."
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/test.sh build-ci-sanitize -DCMAKE_BUILD_TYPE=Debug -DVOSTA_SANITIZE=ON \
  -DVOSTA_WARNINGS_AS_ERRORS=ON -DVOSTA_BUILD_BENCHMARKS=OFF
