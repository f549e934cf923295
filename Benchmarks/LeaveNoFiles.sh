#!/usr/bin/env bash
# Runs every benchmark program given once, briefly (VORNA_BENCH_BRIEF shortens those that
# time a fixed number of frames), and fails when one leaves a
# file behind: in the temporary folder it is given (TMPDIR), in a Saved folder
# of its own, or anywhere else in /tmp. For that last check the run gets a
# private, empty /tmp when the kernel allows a mount namespace; without one
# only TMPDIR and Saved are watched.
set -u
# A private /tmp would hide programs that live in the real one.
outside_tmp() {
  local path
  for path in "$0" "$@"; do
    [[ $(realpath "$path") == /tmp/* ]] && return 1
  done
  return 0
}
if [[ -z "${VORNA_PRIVATE_TMP:-}" ]] && outside_tmp "$@" && unshare -rm true 2>/dev/null; then
  exec unshare -rm env VORNA_PRIVATE_TMP=1 bash -c 'mount -t tmpfs vorna-bench /tmp && exec bash "$0" "$@"' "$0" "$@"
fi
if [[ -n "${VORNA_PRIVATE_TMP:-}" ]]; then
  dir=/tmp/run
  mkdir "$dir"
else
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
mkdir "$dir/tmp" "$dir/Saved"
# Everything left in the watched places, at most a few lines.
leftovers() {
  { find "$dir/tmp" "$dir/Saved" -mindepth 1
    [[ -n "${VORNA_PRIVATE_TMP:-}" ]] && find /tmp -mindepth 1 -not -path "$dir" -not -path "$dir/*"
  } | head -5
}
# The full-load server's rows each play 600 frames, and its larger ones join 16 to 128 clients:
# minutes for the files its smallest row leaves just the same.
skip='-FullLoadServerFrame[A-Za-z]*/(16|32|64|128)/'
for bench in "$@"; do
  name=$(basename "$bench")
  if ! VORNA_BENCH_BRIEF=1 TMPDIR="$dir/tmp" VORNA_SAVED_DIR="$dir/Saved" "$bench" --benchmark_min_time=0.001 --benchmark_filter="$skip" >"$dir/out" 2>&1; then
    echo "$name failed"; cat "$dir/out"; exit 1
  fi
  left=$(leftovers)
  [[ -z "$left" ]] || { echo "$name left files behind:"; echo "$left"; exit 1; }
done
echo "$# benchmark programs left nothing behind${VORNA_PRIVATE_TMP:+ (private /tmp)}"
