#!/usr/bin/env bash
# Configures (once) and builds everything into build/. Extra arguments go to cmake --build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${VORNA_BUILD_DIR:-$root/build}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VORNA_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" "$@"
