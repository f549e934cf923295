#!/usr/bin/env bash
# Starts the game headless (-nullrhi, so no window opens on a desktop), waits
# for its start-up line, sends SIGINT or SIGTERM and expects a clean exit
# (status 0) with the shut-down line logged.
set -u
game="$1"
signal="$2"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$game" -nullrhi >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q "Vorna started (network version 24)" "$log" && break
  sleep 0.1
done
if ! grep -q "Vorna started (network version 24)" "$log"; then
  echo "no start-up line"; cat "$log"; kill -9 "$pid" 2>/dev/null; exit 1
fi
kill -s "$signal" "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running after $signal"; kill -9 "$pid"; exit 1
fi
wait "$pid"
status=$?
cat "$log"
[[ $status -eq 0 ]] || { echo "exit status $status"; exit 1; }
grep -q "Exit requested: signal" "$log" && grep -q "Shutting down after" "$log"
