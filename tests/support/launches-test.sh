#!/bin/sh
# The launches runner against a stand-in for the game that ends each launch
# as ENDING says: which endings pass. STEPS are the runner's steps, comma
# separated, scripts by their names here.
#   launches-test.sh RUNNER
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/game" <<'GAME'
#!/bin/sh
case $ENDING in
  tally) echo ok; echo "1 passed, 0 failed" ;;
  tally-then-crash) echo ok; echo "1 passed, 0 failed"; exit 3 ;;
  failed) echo "FAIL t.drive:1: expected a == a, got b"; echo "0 passed, 1 failed"; exit 1 ;;
  silent) ;;
  killed-early) kill -9 $$ ;;
  killed-at-line) echo ok; echo killed; kill -9 $$ ;;
esac
GAME
chmod +x "$work/game"
printf 'expect a == a\n' >"$work/plain.drive"
printf 'expect a == a\nkill-game\n\n# nothing after it runs\n' >"$work/killing.drive"
status=0
while read -r ending steps want; do
  set --
  for step in $(echo "$steps" | tr , ' '); do
    case $step in
      *=*) set -- "$@" "$step" ;;
      *) set -- "$@" "$work/$step.drive" ;;
    esac
  done
  if ENDING=$ending bash "$runner" "$work/game" "$work/prefs.db" "--headless" "$@" >/dev/null 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$want" ]; then
    echo "a $ending launch of $steps: expected $want, got $got"
    status=1
  fi
done <<CASES
tally plain pass
tally-then-crash plain fail
failed plain fail
silent plain fail
killed-early plain fail
killed-at-line plain fail
killed-at-line killing pass
killed-early killing fail
tally killing fail
tally tally=1,plain pass
tally tally=2,plain fail
tally tally=2,plain,plain fail
tally tally=1,plain,plain pass
CASES
exit $status
