#!/usr/bin/env bash
# Plays the game through the autopilot, headless, for about SECONDS in one
# process, from a fresh preferences file, and prints the resident memory
# after each run. Any sanitizer report, a level the autopilot cannot finish,
# or a non-zero exit fails the soak; so does the resident memory at the end
# rising more than ROOKSHOT_SOAK_GROWTH_KB (when set) over its value after
# the first run.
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
mkfifo "$scratch/out"
"$game" --headless --seed 2 --prefs "$scratch/soak.db" --autoplay --loop "$loops" >"$scratch/out" &
pid=$!
first="" last="" runs=0
while IFS= read -r line; do
  [[ "$line" == "run "* ]] || continue
  runs=$((runs + 1))
  last=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  first=${first:-$last}
  echo "$line; resident ${last:-?} kB"
done <"$scratch/out"
status=0
wait "$pid" || status=$?
[[ "$status" -eq 0 ]] || { echo "soak: the game exited with status $status" >&2; exit 1; }
[[ "$runs" -eq "$loops" ]] || { echo "soak: $runs of $loops runs finished" >&2; exit 1; }
if [[ -n "$first" && -n "$last" ]]; then
  growth=$((last - first))
  echo "soak: resident ${first} kB after the first run, ${last} kB after the last (${growth} kB)"
  if [[ -n "${ROOKSHOT_SOAK_GROWTH_KB:-}" && "$growth" -gt "$ROOKSHOT_SOAK_GROWTH_KB" ]]; then
    echo "soak: resident memory rose more than ${ROOKSHOT_SOAK_GROWTH_KB} kB" >&2
    exit 1
  fi
fi
echo "soak: $loops runs, no fault"
