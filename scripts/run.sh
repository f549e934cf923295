#!/usr/bin/env bash
# Builds and starts the game with an account service of its own: vorna-services on 127.0.0.1:7780
# (VORNA_SERVICES_LISTEN for another address; a free port when that one is taken, by a second game's
# run.sh say) keeping accounts and characters in Saved/Services/, then the game pointed at it; the
# service stops when the game has exited. With an account service
# named (-AccountServiceUrl=, or AccountServiceUrl in the online settings) only the game starts.
# Arguments go to the game (e.g. -SkipTitle, -ResX=1920 -ResY=1080).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target vorna vorna-services
build="${VORNA_BUILD_DIR:-$root/build}"
cd "$root"
source "$root/scripts/services-lib.sh"

arguments=("$@")
if [[ -z "$(named_account_service "$@")" ]]; then
  trap stop_services EXIT
  start_services "${VORNA_SERVICES_LISTEN:-127.0.0.1:7780}" "$(saved_dir "$@")" elsewhere
  arguments+=("-AccountServiceUrl=$services_url")
fi
run_game "${arguments[@]}"
exit "$game_status"
