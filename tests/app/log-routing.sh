#!/usr/bin/env bash
# Where a log line goes, by its source and --verbose, in a fresh home:
#   log-routing.sh BIN
# The engine's lines reach the terminal always, the game components' only
# with --verbose; both are always in the log file and count for log(TEXT).
# The drive output is the same either way, and a watcher of the pipe reads
# each result while the game still runs.
set -u
bin=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_STATE_HOME=$home/state XDG_CONFIG_HOME=$home/config
unset XDG_DATA_HOME ROOKSHOT_DATA_DIR
# A folder where the user's settings go: the engine warns at start-up.
mkdir -p "$XDG_CONFIG_HOME/rookshot/settings.ini"
engine_line="; the defaults are used"
# The store's carousel writes its line from the game's own component.
game_line="inside play animation"
script=$home/store.drive
printf 'frames 2\ncall StoreController.playMoveAnimation\nexpect log(%s) == 1\nframes 2\n' "$game_line" >"$script"

failed=0
check() {  # what, where it went (1/0), where it should have gone (1/0)
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    failed=1
  fi
}
has() { grep -qF -- "$2" "$1" && echo 1 || echo 0; }

# verbose | source | on the terminal | in the log file
table="
no  engine 1 1
no  game   0 1
yes engine 1 1
yes game   1 1
"
for verbose in no yes; do
  flags=(--headless --seed 1 --scene Store --prefs "$home/$verbose.db" --drive "$script")
  [ "$verbose" = yes ] && flags+=(--verbose)
  "$bin" "${flags[@]}" >"$home/out.$verbose" 2>"$home/err.$verbose"
  check "--verbose=$verbose: exit status $?" "$?" 0
  cp "$XDG_STATE_HOME/rookshot/rookshot.log" "$home/log.$verbose"
  while read -r v source terminal file; do
    [ "$v" = "$verbose" ] || continue
    line=$engine_line
    [ "$source" = game ] && line=$game_line
    check "--verbose=$verbose: the $source line on the terminal" "$(has "$home/err.$verbose" "$line")" "$terminal"
    check "--verbose=$verbose: the $source line in the log file" "$(has "$home/log.$verbose" "$line")" "$file"
  done <<<"$table"
done
check "the drive output differs with --verbose" "$(cmp -s "$home/out.no" "$home/out.yes" && echo 1 || echo 0)" 1
check "the drive output is its result lines" "$(tr '\n' '|' <"$home/out.no")" "ok|1 passed, 0 failed|"

# With a link in the log file's place nothing is written there: the game's
# lines stay on the terminal.
rm -f "$XDG_STATE_HOME/rookshot/rookshot.log"*
ln -s "$home/elsewhere" "$XDG_STATE_HOME/rookshot/rookshot.log"
"$bin" --headless --seed 1 --scene Store --prefs "$home/link.db" --drive "$script" >/dev/null 2>"$home/err.link"
check "no log file: the game line on the terminal" "$(has "$home/err.link" "$game_line")" 1
check "no log file: the file behind the link written" "$([ -e "$home/elsewhere" ] && echo 1 || echo 0)" 0

# A watcher of the pipe sees the first result while the game plays on.
printf 'expect Time.timeScale == 1\nframes 100000\n' >"$home/long.drive"
mkfifo "$home/pipe"
"$bin" --headless --seed 1 --scene Store --prefs "$home/long.db" --drive "$home/long.drive" >"$home/pipe" 2>/dev/null &
game=$!
exec 3<"$home/pipe"
first=""
read -r -t 60 first <&3
check "the first result line arrived as \"$first\"" "$first" ok
check "the game had ended before its first result line was read" "$(kill -0 "$game" 2>/dev/null && echo 1 || echo 0)" 1
kill "$game" 2>/dev/null
exec 3<&-
wait "$game" 2>/dev/null

[ "$failed" -eq 0 ] && echo "log routing: all cases pass"
exit "$failed"
