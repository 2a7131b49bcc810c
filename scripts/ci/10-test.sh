#!/usr/bin/env bash
# The README's test command, with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/test.sh build-ci -DVOSTA_WARNINGS_AS_ERRORS=ON
