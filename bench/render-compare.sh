#!/usr/bin/env bash
# Runs the render benchmark and the bare GL program on the same geometry,
# on a private virtual display with Mesa's software renderer on two
# threads, and prints both sets of figures and the frame-time ratio; then
# the same for the game itself, a view at a time (each field unzoomed and
# through the scope): the bare program replays the whole frame the game
# submitted, every pass with the game's own shaders and textures. Start-up
# is held against the plain bare program of the first run, which opens a
# window and draws geometry and nothing else; memory in play against the
# bare program drawing the same frame as the game (it holds the same
# textures), the plain one's beside it. Then the game as a player runs it:
# CPU time over 20 s on the paced main menu against the bare program
# replaying the menu's frame paced to the same rate, CPU time minimised
# (openbox on the virtual display), and the frames from an input (a menu
# tap, a drag, a fire press) to its effect on screen.
#   bench/render-compare.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
geometry=$(mktemp)
views=$(mktemp -d)
trap 'rm -rf "$geometry" "$views"' EXIT
run() { tests/window/with-display.sh "$@"; }
ours=$(run "$build/bench/rookshot-bench-render" --dump "$geometry" --views)
bare=$(run "$build/bench/rookshot-bench-bare" "$geometry")
printf '%s\n%s\n' "$ours" "$bare"
figure() { printf '%s\n' "$1" | sed -n "s/^$2: $3 \([0-9.]*\).*$/\1/p" | head -n 1; }
median() { figure "$1" "$2" median; }
bareStart=$(figure "$bare" bare "first frame")
bareResident=$(figure "$bare" bare resident)
awk -v a="$(median "$ours" rookshot)" -v b="$(median "$bare" bare)" \
  'BEGIN { printf "ratio: rookshot median / bare median = %.2f (target <= 1.25)\n", a / b }'

echo
echo "== the game =="
game=$(run "$build/bench/rookshot-bench-render" --game --dump "$views")
printf '%s\n' "$game"
for file in "$views"/*.rbg; do
  view=$(basename "$file" .rbg)
  b=$(run "$build/bench/rookshot-bench-bare" "$file")
  printf '%s\n' "$b" | sed "s/^bare:/bare $view:/"
  [ "$view" = env_1-unzoomed ] && frameResident=$(figure "$b" bare resident)
  awk -v view="$view" -v m="$(median "$game" "$view")" -v p="$(figure "$game" "$view" p99)" \
    -v t="$(figure "$game" "$view" "triangles submitted")" -v f="$(figure "$game" "$view" fps)" \
    -v b="$(median "$b" bare)" -v bf="$(figure "$b" bare "first frame")" \
    -v r="$(figure "$game" "$view" resident)" -v br="$(figure "$b" bare resident)" 'BEGIN {
      printf "%s: ours %.2f ms (%.1f fps), bare %.2f ms: ratio %.2f (target <= 1.25)\n", view, m, f, b, m / b
      printf "%s: p99 %.2f ms = %.2f x our median (target <= 1.5)\n", view, p, p / m
      printf "%s: %d triangles submitted (target < 40000)\n", view, t
      printf "%s: resident in play %.1f MB, bare on the same frame %.1f MB (target <= bare + 50 = %.1f)\n", view, r, br, br + 50
    }'
done
awk -v s="$(figure "$game" splash "first frame")" -v b="$bareStart" -v l="$(figure "$game" "async load" "All_In_One")" \
  -v r="$(figure "$game" env_1-unzoomed resident)" -v br="$frameResident" -v pr="$bareResident" 'BEGIN {
    printf "start-up: splash first frame %.1f ms, bare first frame %.1f ms (target <= bare + 100 = %.1f)\n", s, b, b + 100
    printf "async load: All_In_One %.1f ms (target <= 300)\n", l
    printf "resident in play (env_1, windowed): %.1f MB, bare on the same frame %.1f MB (target <= bare + 50 = %.1f), plain bare %.1f MB\n", r, br, br + 50, pr
  }'

echo
echo "== paced, minimised, input latency =="
# A returning player's store, so the game opens on the main menu; the log
# says the rate the game paced to, which the bare program then keeps.
state="$views/state"
printf 'pref set firstTimePP int 1\npref set firstTimePrivacyPolicy int 1\npref set UnlockLevel int 3\n' >"$views/menu.drive"
"$build/rookshot" --headless --prefs "$views/menu.db" --drive "$views/menu.drive" >/dev/null
play() { XDG_STATE_HOME="$state" run bench/window-cpu.sh "$@" "$build/rookshot" --prefs "$views/menu.db"; }
span=20
ourMenu=$(play 6 $span)
rate=$(sed -n 's/.*frames paced to \([0-9]*\) Hz.*/\1/p' "$state/rookshot/rookshot.log" | tail -n 1)
bareMenu=$(run bench/window-cpu.sh 2 $span "$build/bench/rookshot-bench-bare" "$views/menu.frame" --paced "${rate:-60}" \
  --frames $(((span + 4) * ${rate:-60})))
ourHidden=$(play --minimise rookshot 6 $span)
hidden=$(grep -c 'window: hidden' "$state/rookshot/rookshot.log" || true)
cpuOf() { printf '%s\n' "$1" | sed -n 's/^cpu \([0-9.]*\) s.*/\1/p'; }
awk -v o="$(cpuOf "$ourMenu")" -v b="$(cpuOf "$bareMenu")" -v r="${rate:-unpaced}" -v s=$span \
  -v h="$(cpuOf "$ourHidden")" -v seen="$hidden" 'BEGIN {
    printf "menu cpu paced: ours %.2f s over %d s at %s Hz, bare %.2f s: ratio %.2f (target <= 1.1)\n", o, s, r, b, o / b
    note = seen + 0 > 0 ? "" : " (the window never reported hidden)"
    printf "minimised cpu: %.2f s over %d s = %.2f%% of one core (target <= 2%%)%s\n", h, s, 100 * h / s, note
  }'
latency=$(run "$build/bench/rookshot-bench-render" --latency || true)
printf '%s\n' "$latency"
frames() { printf '%s\n' "$latency" | sed -n "s/^latency $1: \([0-9]*\) frame.*/\1/p"; }
echo "input latency: fire $(frames fire), drag $(frames drag), tap $(frames tap) frame(s) (target 1)"
