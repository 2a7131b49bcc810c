#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/deps/*.txt that are missing (one package a line,
# '#' starts a comment). Needs root and apt-get; otherwise prints the apt line and fails.
#   scripts/install-deps.sh [LIST ...]   (default: every list)
set -euo pipefail
cd "$(dirname "$0")/.."
lists=("$@")
if (( ${#lists[@]} == 0 )); then
  lists=(scripts/deps/*.txt)
else
  lists=("${lists[@]/#/scripts/deps/}")
  lists=("${lists[@]/%/.txt}")
fi

missing=()
for pkg in $(sed -e 's/#.*//' "${lists[@]}"); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
(( ${#missing[@]} == 0 )) && exit 0

if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
  echo "Installing ${missing[*]}"
  (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}") >/dev/null
else
  echo "Missing packages: run 'sudo apt-get install ${missing[*]}' first" >&2
  exit 1
fi
