#!/usr/bin/env bash
# Builds and runs the peer benchmark in Release: the boolean workloads on Vosta and on Clipper 6,
# Boost.Geometry and GEOS. Installs the peers' Debian packages when they are missing.
#   scripts/bench-peers.sh [build-dir] [workload filter ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-bench}
shift || true

peers=(libpolyclipping-dev libboost-dev libgeos-dev)
missing=()
for pkg in "${peers[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if (( ${#missing[@]} > 0 )); then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "Installing ${missing[*]}"
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}") \
      >/dev/null
  else
    echo "Missing packages: run 'sudo apt-get install ${missing[*]}' first" >&2
    exit 1
  fi
fi

jobs=$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVOSTA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target peer_boolean
"$build_dir/bench/peer_boolean" "$@"
