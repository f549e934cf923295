#!/usr/bin/env bash
# Start-ups that must stop at once with exit status 1, an error line saying
# why, and no status file: a -port= that is no port (for a server and a client
# alike), a second server on a port already in use, and a -multihome= address
# that is not this machine's, and a records folder it can't write to.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"

# refused <expected error line> <arguments...>
refused() {
  local expect="$1"; shift
  local log="$dir/refused.log" status="$dir/status.json" started=$SECONDS code
  VORNA_SAVED_DIR="$dir/Saved" timeout 20 "$game" "$@" "-StatusFile=$status" >"$log" 2>&1
  code=$?
  [[ $code -eq 1 ]] || fail "exit status $code, not 1, for: $*"
  (( SECONDS - started <= 5 )) || fail "took $((SECONDS - started)) s to stop for: $*"
  grep -qF -- "Error: $expect" "$log" || fail "no error '$expect' for: $*"
  [[ ! -e "$status" ]] || fail "a status file was written for: $*"
  rm -f "$log"
}

bad_port="is no port: give a whole number from 1 to 65535"
for value in abc 99999 0 -1 ""; do
  refused "-port=$value $bad_port" -server "-port=$value"
done
refused "-port=abc $bad_port" -nullrhi -port=abc
refused "-port=abc $bad_port" "Overworld?listen" -nullrhi -port=abc

start_server holder
refused "Couldn't open Overworld: Couldn't listen for players: Couldn't open UDP 127.0.0.1:$port: Address already in use." \
  -server "-port=$port" -multihome=127.0.0.1
# 192.0.2.1 is set aside for documentation: no machine of ours has it.
refused "Couldn't open Overworld: Couldn't listen for players: Couldn't open UDP 192.0.2.1:$port: Cannot assign requested address." \
  -server "-port=$port" -multihome=192.0.2.1
kill -0 "$server" 2>/dev/null || fail "the first server stopped"

# A records folder that can't be written: a server that would lose every player's progress.
touch "$dir/not-a-folder"
refused "Player records can't be kept in $dir/not-a-folder/Players: Couldn't save $dir/not-a-folder/Players/.write-check: creating the folder $dir/not-a-folder failed: Not a directory" \
  -server "-port=$((20000 + RANDOM % 40000))" -multihome=127.0.0.1 -PlayerStoreDir="$dir/not-a-folder/Players"
echo "every refused start-up stopped at once with exit status 1"
