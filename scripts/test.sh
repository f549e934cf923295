#!/usr/bin/env bash
# Builds everything and runs every test. Extra arguments go to ctest (e.g. -R CommandLine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh"
build="${VORNA_BUILD_DIR:-$root/build${VORNA_SANITIZE:+-sanitize}}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
