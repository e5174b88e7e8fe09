#!/bin/sh
# Plays drive scripts one after the other on one fresh preferences file (and
# payment ledger), each as a launch of the game in a scene of the store.
#   store-flow.sh GAME PREFS PAYMENT SCENE SCRIPT...
# A launch passes when no check failed and it ended as its script says: a
# script whose last command is kill-game ends killed (status 137) at that
# line, which it marks with "killed"; every other ends with status 0 and its
# closing "N passed, 0 failed". So a launch killed before its checks, or one
# that never ran them, fails.
bin=$1 prefs=$2 payment=$3 scene=$4
shift 4
rm -f "$prefs"*
for script; do
  "$bin" --headless --seed 1 --prefs "$prefs" --scene "$scene" --ads latency-ms=0,init-latency-ms=0 \
    --payment "$payment" --drive "$script" >"$prefs.out" 2>&1
  status=$?
  cat "$prefs.out"
  if grep -q FAIL "$prefs.out"; then exit 1; fi
  last=$(grep -v '^[[:space:]]*#' "$script" | tr -d '\r' | awk 'NF { line = $1 } END { print line }')
  if [ "$last" = kill-game ]; then
    if [ "$status" -ne 137 ] || ! grep -qx killed "$prefs.out"; then
      echo "$script: ends with kill-game but the launch ended with status $status, not at that line"
      exit 1
    fi
  elif [ "$status" -ne 0 ] || ! grep -Eqx '[0-9]+ passed, 0 failed' "$prefs.out"; then
    echo "$script: the launch ended with status $status before its closing tally"
    exit 1
  fi
done
