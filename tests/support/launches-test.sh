#!/bin/sh
# The launches runner against a stand-in for the game that ends each launch
# as ENDING says: which endings pass.
#   launches-test.sh RUNNER
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/game" <<'GAME'
#!/bin/sh
case $ENDING in
  tally) echo ok; echo "1 passed, 0 failed" ;;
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
while read -r ending script want; do
  if ENDING=$ending bash "$runner" "$work/game" "$work/prefs.db" "--headless" "$work/$script.drive" >/dev/null 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$want" ]; then
    echo "a $ending launch of $script.drive: expected $want, got $got"
    status=1
  fi
done <<CASES
tally plain pass
failed plain fail
silent plain fail
killed-early plain fail
killed-at-line plain fail
killed-at-line killing pass
killed-early killing fail
tally killing fail
CASES
exit $status
