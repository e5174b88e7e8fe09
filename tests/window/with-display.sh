#!/usr/bin/env bash
# Runs a command on a private virtual display: Xvfb picks a free display
# number itself, so parallel tests never collide. Without Xvfb, or when it
# cannot start, the command runs with no display and window tests skip.
#   with-display.sh [--require] COMMAND...
# --require: the command means nothing without a display, so it is not run
# and the status is 77, which the tests give CTest as their skip status.
set -u
require=0
if [[ "${1:-}" == --require ]]; then
  require=1
  shift
fi
# The X, GL, font and sound libraries keep allocations until exit and unload
# plugins whose stacks the leak checker cannot name; leaks of the game's own
# code are checked by every headless test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$(dirname "$0")/tsan.supp"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/log" &
  server=$!
  for _ in $(seq 100); do
    [[ -s "$tmp/display" ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -s "$tmp/display" ]]; then
    DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")" "$@"
    status=$?
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    exit $status
  fi
  kill "$server" 2>/dev/null
fi
if ((require)); then
  echo "skipped: no display" >&2
  exit 77
fi
exec env -u DISPLAY -u WAYLAND_DISPLAY "$@"
