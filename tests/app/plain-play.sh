#!/usr/bin/env bash
#   plain-play.sh BIN
# Plain --headless play, with neither a drive script nor the autopilot, says
# it runs, the scene it starts in, and the scene the splash goes on to.
set -u
bin=$1
home=$(mktemp -d)
trap 'kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$bin" --headless --seed 1 --prefs "$home/prefs.db" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 600); do
  grep -q '^rookshot: scene "PrivacyPolicyScene"$' "$home/out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
pid=
cat "$home/out"
want=$'rookshot: running; press Ctrl+C to quit\nrookshot: scene "Splash"\nrookshot: scene "PrivacyPolicyScene"\nrookshot: SIGTERM received; saving and quitting'
got=$(grep '^rookshot: ' "$home/out")
[ "$got" = "$want" ] || { printf 'FAIL: wanted the lines\n%s\n' "$want"; exit 1; }
