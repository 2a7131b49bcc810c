#!/usr/bin/env bash
# The Python package as the README shows it: Debian's Python 3 imports the module of the test
# build (step 10) and prints the union's area, 175.0; and that build registered the Python tests,
# so that step 10 ran them. Builds only the module when run on its own.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh test python
build=build-ci
if [[ ! -d $build/python/vosta ]]; then
  jobs=$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))
  cmake -S . -B "$build" -DVOSTA_WARNINGS_AS_ERRORS=ON -DVOSTA_BUILD_PYTHON=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target _vosta >/dev/null
fi
if ! ctest --test-dir "$build" -N -R '^python_tests$' | grep -q 'python_tests'; then
  echo "the Python tests are not among the tests of $build" >&2
  exit 1
fi
package=$(cd "$build/python" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
area=$(cd "$scratch" && PYTHONPATH=$package /usr/bin/python3 -c "import vosta, shapely.wkt as w; print(vosta.union(w.loads('POLYGON((0 0,10 0,10 10,0 10,0 0))'), w.loads('POLYGON((5 5,15 5,15 15,5 15,5 5))')).area)")
if [[ $area != 175.0 ]]; then
  echo "the README's union printed '$area', not 175.0" >&2
  exit 1
fi
echo "1 passed, 0 failed: the README's union prints 175.0"
