#!/usr/bin/env bash
# Runs the render benchmark and the bare GL program on the same geometry,
# on a private virtual display with Mesa's software renderer on two
# threads, and prints both sets of figures and the frame-time ratio.
#   bench/render-compare.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
geometry=$(mktemp)
trap 'rm -f "$geometry"' EXIT
run() { tests/window/with-display.sh "$@"; }
ours=$(run "$build/bench/rookshot-bench-render" --dump "$geometry" --views)
bare=$(run "$build/bench/rookshot-bench-bare" "$geometry")
printf '%s\n%s\n' "$ours" "$bare"
median() { printf '%s\n' "$1" | sed -n "s/^$2: median \([0-9.]*\) ms$/\1/p"; }
awk -v a="$(median "$ours" rookshot)" -v b="$(median "$bare" bare)" \
  'BEGIN { printf "ratio: rookshot median / bare median = %.2f (target <= 1.25)\n", a / b }'
