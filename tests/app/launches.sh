#!/usr/bin/env bash
# Launches of the game one after the other on one preferences file, each
# running a drive script, with the file changed between them as a player or
# the system might:
#   launches.sh BIN PREFS "OPTIONS" STEP...
# A STEP is a drive script, run as one launch with OPTIONS, or chmod=MODE,
# applied to the preferences file. The flow starts from no file at all. A
# launch passes when no line failed and it printed its "0 failed" tally, or,
# for a script that ends with kill-game, when the game was killed there.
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
  out=$("$bin" "${options[@]}" --prefs "$prefs" --drive "$step" 2>&1)
  status=$?
  printf '%s\n' "$out"
  if printf '%s\n' "$out" | grep -q FAIL; then exit 1; fi
  last=$(grep -v '^[[:space:]]*\(#\|$\)' "$step" | tail -n 1)
  if [ "$last" = kill-game ]; then
    [ $status -eq 137 ] || { echo "FAIL: exit status $status, wanted the kill (137)"; exit 1; }
  else
    [ $status -eq 0 ] || { echo "FAIL: exit status $status"; exit 1; }
    printf '%s\n' "$out" | grep -q '^[0-9]* passed, 0 failed$' || { echo "FAIL: no tally"; exit 1; }
  fi
done
