#!/usr/bin/env bash
# A client started as a new user would: without a display it runs headless,
# says so and loads no OpenGL driver; a map named after an option is not
# opened, and a warning names it and the first-word rule; a mistyped option
# is warned about with the option it meant.
set -u
game="$1"
source "$(dirname "$0")/LaunchTestSupport.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER VORNA_SAVED_DIR="$dir/Saved" "$game" >"$dir/headless.log" 2>&1 &
pid=$!
pids+=("$pid")
await 100 grep -q "Opened MainMenu as Standalone" "$dir/headless.log" || fail "the headless client never opened MainMenu"
grep -q "LogInit: No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless" "$dir/headless.log" ||
  fail "no headless line"
maps=$(cat "/proc/$pid/maps")
[[ "$maps" == *"$(realpath "$game")"* ]] || fail "can't read what the client has loaded"
drivers=$(grep -E "swrast_dri|libEGL_mesa|libGLX_mesa|/libGL\.so" <<<"$maps" | awk '{print $6}' | sort -u)
[[ -z "$drivers" ]] || fail "a headless client loaded a renderer: $drivers"
kill -TERM "$pid"
wait "$pid" || fail "the headless client stopped with status $?"

VORNA_SAVED_DIR="$dir/Saved" timeout 20 "$game" -nullrhi Overworld -ExecCmds=Quit -PlayerStor=Http -SkipTitle \
  >"$dir/late.log" 2>&1 || fail "the client with a late map stopped with status $?"
grep -qF "Warning: Ignoring the unknown option -PlayerStor= (the nearest known one is -PlayerStore=)" "$dir/late.log" ||
  fail "no warning naming the option the typo meant"
[[ $(grep -c "unknown option" "$dir/late.log") -eq 1 ]] || fail "a known option was called unknown"
grep -qF "Warning: Ignoring 'Overworld': a map or server address opens only as the first word of the command line" \
  "$dir/late.log" || fail "no warning about the late map"
grep -q "Opened MainMenu as Standalone" "$dir/late.log" || fail "the late map was not passed over"
echo "headless without a display, and the late map was named"
