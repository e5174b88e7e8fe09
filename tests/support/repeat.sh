#!/usr/bin/env bash
# One drive script launched many times, several at once, each launch from a
# fresh preferences file in a home of its own, on the shipped settings:
#   repeat.sh BIN SCRIPT RUNS AT_ONCE [game options...]
# Every launch must pass by the rule in launch_rule.sh, and all must print
# exactly the same lines.
set -u
. "$(dirname "$0")/launch_rule.sh"
bin=$1 script=$2 runs=$3 at_once=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset ROOKSHOT_DATA_DIR
export SDL_AUDIODRIVER=dummy

launch() {
  local home=$work/$1
  shift
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_DATA_HOME=$home/data \
    "$bin" --headless --seed 1 --prefs "$home/prefs.db" "$@" --drive "$script" >"$home/out" 2>&1
  echo $? >"$home/status"
}

for ((i = 1; i <= runs; i++)); do
  while (($(jobs -rp | wc -l) >= at_once)); do wait -n; done
  launch "$i" "$@" &
done
wait

cat "$work/1/out"
ok=1
for ((i = 1; i <= runs; i++)); do
  launch_passed "$script" "$(cat "$work/$i/status")" "$work/$i/out" || { echo "launch $i did not pass"; ok=0; }
  if ! cmp -s "$work/1/out" "$work/$i/out"; then
    echo "launch $i printed something else:"
    diff "$work/1/out" "$work/$i/out"
    ok=0
  fi
done
[ $ok -eq 1 ] && echo "$runs launches, one output"
[ $ok -eq 1 ]
