#!/usr/bin/env bash
# CPU time a windowed program uses, read from /proc: starts COMMAND, lets it
# settle, optionally minimises its window through a window manager
# (openbox, started here), then prints user + system seconds over the
# measured span of all its threads. Run it on a display (with-display.sh).
#   bench/window-cpu.sh [--minimise TITLE] SETTLE SECONDS COMMAND...
# Prints: "cpu S s over N s" (and "minimised" once the window was hidden).
set -euo pipefail
title=""
if [[ "${1:-}" == --minimise ]]; then
  title=$2
  shift 2
fi
settle=$1 span=$2
shift 2
wm=""
if [[ -n "$title" ]]; then
  command -v openbox >/dev/null && command -v xdotool >/dev/null || {
    echo "window-cpu: openbox and xdotool are needed to minimise" >&2
    exit 77
  }
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi
"$@" >/dev/null 2>&1 &
pid=$!
trap 'kill -9 $pid 2>/dev/null; [[ -n "$wm" ]] && kill $wm 2>/dev/null; wait 2>/dev/null' EXIT
sleep "$settle"
if [[ -n "$title" ]]; then
  window=$(xdotool search --sync --name "^$title\$" | head -n 1)
  xdotool windowminimize --sync "$window"
  sleep 1
  echo minimised
fi
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$span"
after=$(ticks)
awk -v a="$before" -v b="$after" -v hz="$(getconf CLK_TCK)" -v s="$span" \
  'BEGIN { printf "cpu %.2f s over %d s\n", (b - a) / hz, s }'
