#!/usr/bin/env bash
# Every fuzz target for 60 seconds on its seed corpus, built with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer; two fuzzing processes, so that CI's two cores suffice.
set -euo pipefail
cd "$(dirname "$0")/../.."
for source in fuzz/fuzz_*.cpp; do
  FUZZ_JOBS=${FUZZ_JOBS:-2} FUZZ_BUILD_DIR=build-ci-fuzz scripts/fuzz.sh "$(basename "$source" .cpp)" 60
done
