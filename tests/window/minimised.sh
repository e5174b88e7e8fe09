#!/usr/bin/env bash
# A level with its pause box open, minimised and shown again through openbox
# with xdotool, as a player would (scripts/minimised.drive checks the rest).
# Skips (77) without openbox or xdotool. Run it on a display.
#   minimised.sh GAME PREFS SCRIPT
set -u
. "$(dirname "$0")/../support/launch_rule.sh"
command -v openbox >/dev/null && command -v xdotool >/dev/null || exit 77
game=$1 prefs=$2 script=$3
out=$(mktemp)
state=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
game_pid=""
trap 'kill $wm $game_pid 2>/dev/null; rm -rf "$out" "$state"' EXIT
sleep 0.5
rm -f "$prefs"*
SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state" "$game" --prefs "$prefs" --size 640x360 --drive "$script" >"$out" 2>&1 &
game_pid=$!
# The box is open once the script's first two checks have run.
for _ in $(seq 1200); do
  [ "$(grep -c '^ok$' "$out")" -ge 2 ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
window=$(xdotool search --sync --name '^rookshot$' | head -n 1)
xdotool windowminimize --sync "$window"
# Long enough for the game to see it hidden and sleep a while.
sleep 1
xdotool windowmap --sync "$window"
wait "$game_pid"
status=$?
game_pid=""
cat "$out"
launch_passed "$script" "$status" "$out"
