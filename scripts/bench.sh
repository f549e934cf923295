#!/usr/bin/env bash
# Builds and runs every benchmark under Benchmarks/ (not part of the tests).
# Arguments go to each benchmark program (e.g. --benchmark_filter=Random).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"
build="${VORNA_BUILD_DIR:-$root/build}"
for bench in "$build"/bench/*; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
