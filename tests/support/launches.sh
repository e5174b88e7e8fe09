#!/usr/bin/env bash
# Launches of the game one after the other on one fresh preferences file (and
# payment ledger), each running a drive script, with the file changed between
# them as a player or the system might:
#   launches.sh BIN PREFS "OPTIONS" STEP...
# A STEP is a drive script, run as one launch with OPTIONS; chmod=MODE,
# applied to the preferences file; or tally=N, which makes the next launch
# close with exactly N checks passed. Each launch must pass by the rule in
# launch_rule.sh.
set -u
. "$(dirname "$0")/launch_rule.sh"
bin=$1
prefs=$2
read -r -a options <<<"$3"
shift 3
rm -f "$prefs"*
# Left for a look after a failure, writable again.
trap 'chmod u+rw "$prefs" 2>/dev/null' EXIT
tally=
for step; do
  case $step in
    chmod=*)
      chmod "${step#chmod=}" "$prefs" || exit 1
      continue
      ;;
    tally=*)
      tally=${step#tally=}
      continue
      ;;
  esac
  echo "== $step"
  "$bin" "${options[@]}" --prefs "$prefs" --drive "$step" >"$prefs.out" 2>&1
  status=$?
  cat "$prefs.out"
  launch_passed "$step" "$status" "$prefs.out" $tally || exit 1
  tally=
done
