#!/usr/bin/env bash
# Renders the sound of a level to a file through SDL's disk audio driver
# (music off, so what is heard is the wind and the crows) and looks for any
# stretch that repeats: no 2 s window may occur twice sample for sample.
# The countdown is set past the run, so no outcome panel stops the sound.
#   bench/audio-repeats.sh [LEVEL] [SECONDS] [BUILD_DIR]   (default 1, 120, build/release)
# GAME=PATH plays another build of the game (to see an older one loop).
set -euo pipefail
cd "$(dirname "$0")/.."
level="${1:-1}"
seconds="${2:-120}"
build="${3:-build/release}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/level.drive" <<DRIVE
pref set firstTimePP int 1
pref set firstTimePrivacyPolicy int 1
pref set UnlockLevel int 6
pref set BackgroundSound int 0
wait-until scene == All_In_One max 6
press MenuController.playBtnClickedMenu
press MenuController.levelBtnClicked $level
press MenuController.playBtnClickedLevel
wait-until active(/Canvas_GamePlay) == true max 4
set GamePlayBtnHandler.TotalTimeGiven $((seconds * 2 + 60))
seconds $((seconds * 3 / 2))
DRIVE
start=$(date +%s.%N)
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/level.raw" tests/window/with-display.sh \
  "${GAME:-$build/rookshot}" --seed 5 --size 854x480 --prefs "$work/prefs.db" --drive "$work/level.drive" >"$work/log" 2>&1 ||
  { tail -5 "$work/log"; exit 1; }
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" 'BEGIN { printf "level run: %.1f s of wall time\n", b - a }'
# The drive runs frames faster than the sound device plays them when the
# machine is free, so the level runs half as long again as the take; the
# menu and the loading bar come first, and the level's sound is the last
# SECONDS of the file (4 bytes a frame at the device's 22050 Hz).
bytes=$(stat -c %s "$work/level.raw")
keep=$((seconds * 22050 * 4))
[ "$bytes" -gt "$keep" ] && tail -c "$keep" "$work/level.raw" >"$work/play.raw" || cp "$work/level.raw" "$work/play.raw"
"$build/bench/rookshot-audio-repeats" "$work/play.raw" --rate 22050 --window 2 --skip 1
