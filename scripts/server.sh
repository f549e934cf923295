#!/usr/bin/env bash
# Builds and starts a dedicated server that keeps its players in the player service and admits
# signed-in players by their join tickets.
#   scripts/server.sh [--listen=HOST:PORT] [game arguments...]
#     starts vorna-services too (on 127.0.0.1:7780 unless --listen= or VORNA_SERVICES_LISTEN names
#     another address; players on other machines need one they reach, such as 0.0.0.0:7780), its
#     database in Saved/Services/, and the server pointed at it; PLAYER_SERVICE_TOKEN is made up for
#     the run when it is not set. The service stops after the server.
#   scripts/server.sh --services=http://HOST:PORT [game arguments...]
#     the server only, keeping its players in that player service (PLAYER_SERVICE_TOKEN must be its
#     token).
# Game arguments come after the options (e.g. Overworld?Zone=North -port=7778 -StatusFile=...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
services="" listen="${VORNA_SERVICES_LISTEN:-127.0.0.1:7780}"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --services=*) services="${1#--services=}"; shift ;;
    --listen=*) listen="${1#--listen=}"; shift ;;
    --help|-h) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
"$root/scripts/build.sh" --target vorna vorna-services
build="${VORNA_BUILD_DIR:-$root/build}"
cd "$root"
source "$root/scripts/services-lib.sh"

if [[ -n "$services" ]]; then
  [[ -n "${PLAYER_SERVICE_TOKEN:-}" ]] ||
    { echo "--services= needs PLAYER_SERVICE_TOKEN: the token that player service expects of servers"; exit 1; }
else
  if [[ -z "${PLAYER_SERVICE_TOKEN:-}" ]]; then
    PLAYER_SERVICE_TOKEN=$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')
    export PLAYER_SERVICE_TOKEN
  fi
  trap stop_services EXIT
  start_services "$listen" "$(saved_dir "$@")"
  services="$services_url"
  echo "Players sign in with -AccountServiceUrl=$services_url (the address of this machine that they reach)"
fi
# The map, when one is given, stays the first word.
run_game "$@" -server -PlayerStore=Http "-PlayerServiceUrl=$services"
exit "$game_status"
