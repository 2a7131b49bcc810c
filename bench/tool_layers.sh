#!/usr/bin/env bash
# Benchmark of the tool on layers of features (not a test): overlay --how intersection of two
# layers of N random polygons each, and --each grow on one of them, at -j 1 and -j J. Checks that
# both thread counts write the same bytes, and prints each time and the speed-up.
#   bench/tool_layers.sh [VOSTA_BINARY] [N] [J]   (defaults: build/tools/vosta/vosta, 10000, 8)
set -euo pipefail
vosta=${1:-build/tools/vosta/vosta}
n=${2:-10000}
jobs=${3:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random boxes and triangles of 0.5 to 6 units in a square that keeps about four neighbours per
# polygon, in GeoJSON with an id and a class.
layer() {
  awk -v seed="$1" -v n="$n" 'BEGIN {
    srand(seed); span = sqrt(n) * 4;
    printf "{\"type\": \"FeatureCollection\", \"features\": [\n";
    for (i = 0; i < n; i++) {
      x = int(rand() * span * 100) / 100; y = int(rand() * span * 100) / 100;
      w = 0.5 + int(rand() * 550) / 100; h = 0.5 + int(rand() * 550) / 100;
      if (rand() < 0.3)
        ring = sprintf("[[%g,%g],[%g,%g],[%g,%g],[%g,%g]]", x, y, x + w, y, x, y + h, x, y);
      else
        ring = sprintf("[[%g,%g],[%g,%g],[%g,%g],[%g,%g],[%g,%g]]", x, y, x + w, y, x + w,
                       y + h, x, y + h, x, y);
      printf "%s{\"type\": \"Feature\", \"properties\": {\"id\": %d, \"class\": \"c%d\"}, " \
             "\"geometry\": {\"type\": \"Polygon\", \"coordinates\": [%s]}}\n",
             (i ? "," : ""), i, i % 5, ring;
    }
    printf "]}\n";
  }'
}
layer 1 > "$work/a.geojson"
layer 2 > "$work/b.geojson"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}

run() {
  local name=$1
  shift
  local t1 tj
  t1=$(seconds "$vosta" -j 1 -o "$work/out1.geojson" "$@")
  tj=$(seconds "$vosta" -j "$jobs" -o "$work/outj.geojson" "$@")
  if ! cmp -s "$work/out1.geojson" "$work/outj.geojson"; then
    echo "$name: -j 1 and -j $jobs differ" >&2
    exit 1
  fi
  local features
  features=$(grep -c '"Feature"' "$work/out1.geojson" || true)
  echo "$t1 $tj" | awk -v name="$name" -v j="$jobs" -v f="$features" \
    '{ printf "%-40s -j 1: %7.2f s   -j %d: %7.2f s   speed-up %.1fx   (%d features out)\n",
       name, $1, j, $2, $1 / $2, f }'
}

echo "$n polygons a layer, $(nproc) cores"
run "overlay --how intersection" overlay --how intersection "$work/a.geojson" "$work/b.geojson"
run "--each grow 0.5" --each grow 0.5 "$work/a.geojson"
