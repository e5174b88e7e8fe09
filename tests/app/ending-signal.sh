#!/usr/bin/env bash
# A caught ending signal in each way the game runs:
#   ending-signal.sh BIN MODE SIGNAL      (MODE: play, window, drive, autoplay)
# The game is signalled once its preferences are open, and must end
# through its normal exit, keeping what it wrote (its store closed, so no
# write-ahead log is left beside the file), and then by the signal itself.
set -u
# Its own process group, so a background game does not start with SIGINT
# ignored.
set -m
bin=$1
mode=$2
signal=$3
home=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home SDL_AUDIODRIVER=dummy
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
prefs=$home/prefs.db
# Far more frames than the signal takes to arrive.
for _ in $(seq 20); do echo 'seconds 600'; done >"$home/long.drive"

case $mode in
  play) args=(--headless) ;;
  window)
    [ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
    args=()
    ;;
  drive) args=(--headless --drive "$home/long.drive") ;;
  autoplay) args=(--headless --autoplay) ;;
  *) echo "no mode $mode" && exit 2 ;;
esac
"$bin" --seed 1 --prefs "$prefs" "${args[@]}" >"$home/out" 2>&1 &
pid=$!
# The store has the file open, with its write-ahead log, once the game is
# ready to keep progress.
for _ in $(seq 600); do
  [ -e "$prefs-wal" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "-$signal" "$pid"
wait "$pid"
code=$?
pid=
cat "$home/out"
fail=0
want=$((128 + $(kill -l "$signal")))
[ "$code" -eq "$want" ] || { echo "FAIL: exit status $code, wanted $want (ended by SIG$signal)"; fail=1; }
grep -q "SIG$signal received; saving and quitting" "$home/out" || { echo "FAIL: no line of the save"; fail=1; }
[ ! -e "$prefs-wal" ] || { echo "FAIL: the store was never closed"; fail=1; }
exit $fail
