#!/usr/bin/env bash
# Configures (once) and builds everything into build/ (build-sanitize/ when VORNA_SANITIZE is set,
# e.g. VORNA_SANITIZE=address,undefined). Extra arguments go to cmake --build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="${VORNA_BUILD_DIR:-$root/build${VORNA_SANITIZE:+-sanitize}}"
if [[ ! -f "$build/build.ninja" ]]; then
  # Timings under the sanitizers mean nothing: a sanitizer build leaves the benchmarks out.
  benchmarks=$([[ -n "${VORNA_SANITIZE:-}" ]] && echo OFF || echo ON)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VORNA_BUILD_TYPE:-RelWithDebInfo}" \
    -DVORNA_SANITIZE="${VORNA_SANITIZE:-}" -DVORNA_BUILD_BENCHMARKS="$benchmarks"
fi
cmake --build "$build" "$@"
