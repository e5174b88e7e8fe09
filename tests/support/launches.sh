#!/usr/bin/env bash
# Launches of the game one after the other on one fresh preferences file (and
# payment ledger), each running a drive script, with the file changed between
# them as a player or the system might:
#   launches.sh BIN PREFS "OPTIONS" STEP...
# A STEP is a drive script, run as one launch with OPTIONS, or chmod=MODE,
# applied to the preferences file. A launch passes when no check failed and
# it ended as its script says: a script whose last command is kill-game ends
# killed (status 137) at that line, which it marks with "killed"; every other
# ends with status 0 and its closing "N passed, 0 failed". So a launch killed
# before its checks, or one that never ran them, fails.
set -u
bin=$1
prefs=$2
read -r -a options <<<"$3"
shift 3
rm -f "$prefs"*
# Left for a look after a failure, writable again.
trap 'chmod u+rw "$prefs" 2>/dev/null' EXIT
for step; do
  case $step in
    chmod=*)
      chmod "${step#chmod=}" "$prefs" || exit 1
      continue
      ;;
  esac
  echo "== $step"
  "$bin" "${options[@]}" --prefs "$prefs" --drive "$step" >"$prefs.out" 2>&1
  status=$?
  cat "$prefs.out"
  if grep -q FAIL "$prefs.out"; then exit 1; fi
  last=$(grep -v '^[[:space:]]*#' "$step" | tr -d '\r' | awk 'NF { line = $1 } END { print line }')
  if [ "$last" = kill-game ]; then
    if [ "$status" -ne 137 ] || ! grep -qx killed "$prefs.out"; then
      echo "$step: ends with kill-game but the launch ended with status $status, not at that line"
      exit 1
    fi
  elif [ "$status" -ne 0 ] || ! grep -Eqx '[0-9]+ passed, 0 failed' "$prefs.out"; then
    echo "$step: the launch ended with status $status before its closing tally"
    exit 1
  fi
done
