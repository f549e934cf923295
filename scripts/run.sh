#!/usr/bin/env bash
# Builds and starts the game. Arguments go to vorna (e.g. -server, -port=7777).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target vorna
build="${VORNA_BUILD_DIR:-$root/build}"
cd "$root"
exec "$build/bin/vorna" "$@"
