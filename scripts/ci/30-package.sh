#!/usr/bin/env bash
# The library as a consumer meets it: installed into a temporary prefix and found with
# find_package and pkg-config, and added as a subproject, where it must build none of its tests,
# benchmarks or tools and leave the build type alone. Library targets only, to stay light.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh test package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))

echo "-- install"
cmake -S . -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVOSTA_WARNINGS_AS_ERRORS=ON \
  -DVOSTA_BUILD_TESTS=OFF -DVOSTA_BUILD_TOOLS=OFF -DVOSTA_BUILD_BENCHMARKS=OFF -DVOSTA_INSTALL=ON \
  >/dev/null
cmake --build "$work/build" -j "$jobs" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null

# Only the public headers, and only under vosta/.
expected="engine.h engine_io.h feature.h geojson.h ogr.h point.h polygon_set.h set_operations.h svg.h
  version.h wkb.h wkt.h"
found=$(cd "$work/prefix/include" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
if [[ $found != "$(for h in $expected; do echo -n "vosta/$h "; done)" ]]; then
  echo "unexpected installed headers: $found" >&2
  exit 1
fi

echo "-- find_package"
cmake -S tests/package -B "$work/found" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/found" -j "$jobs" >/dev/null
"$work/found/consumer"

echo "-- pkg-config"
libdir=$(find "$work/prefix" -name vosta.pc -printf '%h\n')
# shellcheck disable=SC2046
g++ -std=c++17 tests/package/main.cpp -o "$work/pc-consumer" \
  $(PKG_CONFIG_PATH="$libdir" pkg-config --cflags --libs vosta-io)
"$work/pc-consumer"

echo "-- add_subdirectory"
cmake -S tests/package -B "$work/sub" -DVOSTA_SOURCE_DIR="$PWD" >/dev/null
if grep -q '^CMAKE_BUILD_TYPE:STRING=.\+' "$work/sub/CMakeCache.txt"; then
  echo "the subproject set a build type" >&2
  exit 1
fi
targets=$(cmake --build "$work/sub" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
for target in $targets; do
  case $target in
    test_* | oracle_* | bench_* | vosta_tool | vosta_cli | test_console)
      echo "the subproject builds the engine's target $target" >&2
      exit 1
      ;;
  esac
done
cmake --build "$work/sub" -j "$jobs" >/dev/null
"$work/sub/consumer"
echo "-- package checks passed"
