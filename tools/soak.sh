#!/usr/bin/env bash
# Plays the game through the autopilot, headless, for about SECONDS in one
# process, from a fresh preferences file. Any sanitizer report, a level the
# autopilot cannot finish, or a non-zero exit fails the soak.
#   tools/soak.sh [BUILD_DIR] [SECONDS]   (default build/asan, 120)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
seconds="${2:-120}"
game="$build/rookshot"
[[ -x "$game" ]] || { echo "soak: no $game; build that preset first" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config"

# One run first (its own line gives the play time, start-up aside), to learn
# how many runs fit in the time asked for.
"$game" --headless --seed 1 --prefs "$scratch/first.db" --autoplay >"$scratch/first.log"
one=$(sed -n 's/^run 1: .*, \([0-9.]*\) s$/\1/p' "$scratch/first.log")
[[ -n "$one" ]] || { cat "$scratch/first.log" >&2; echo "soak: the first run did not finish" >&2; exit 1; }
loops=$(awk -v s="$seconds" -v o="$one" 'BEGIN { n = int(s / o + 0.5); print (n < 1 ? 1 : n) }')
echo "soak: one run took $one s; playing $loops runs in one process"
"$game" --headless --seed 2 --prefs "$scratch/soak.db" --autoplay --loop "$loops" | tee "$scratch/soak.log" | grep '^run '
runs=$(grep -c '^run ' "$scratch/soak.log" || true)
[[ "$runs" -eq "$loops" ]] || { echo "soak: $runs of $loops runs finished" >&2; exit 1; }
echo "soak: $loops runs, no fault"
