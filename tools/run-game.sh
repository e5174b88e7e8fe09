#!/usr/bin/env bash
# Builds rookshot (release) and opens it in a window. Extra arguments go to
# the game as they are. Without arguments and without a display (none set,
# or the window cannot open on it), it says so in one line and plays the six
# levels headless with the autopilot instead, a line a level, so the game is
# seen to run on any machine.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target rookshot -j "$(nproc)"
game=build/release/rookshot
((${#@} == 0)) || exec "$game" "$@"

readonly kNoDisplay=3  # the game's exit status when no window can open
autoplay() {
  echo "rookshot: $1playing the six levels headless with the autopilot instead"
  exec "$game" --headless --autoplay
}
[[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]] || autoplay "no display found; "
# A named X display that does not answer (a stale DISPLAY over ssh, say) is
# no display either, told in the same one line.
[[ -n "${WAYLAND_DISPLAY:-}" ]] || xdotool getdisplaygeometry >/dev/null 2>&1 || autoplay "no display found; "
# The game's stderr stays the terminal's own: a filter in between could die
# first at Ctrl+C or a hang-up and take the game's last save with it. When
# the window cannot open the game says so itself, in its one line.
set +e
"$game"
status=$?
set -e
((status == kNoDisplay)) && autoplay ""
exit "$status"
