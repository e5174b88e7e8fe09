#!/usr/bin/env bash
# Pictures of every screen a new player sees, at two window sizes, for
# looking the art over: splash, privacy screen, first menu, settings, level
# screen, each field bare and through the scope on a crow, the classic menu,
# picker, a classic level and its fail box.
#   tools/art-screenshots.sh OUT_DIR [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: art-screenshots.sh OUT_DIR [BUILD_DIR]}"
build="${2:-build/release}"
mkdir -p "$out"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() {  # size, name, drive text, extra arguments
  local size=$1 name=$2 drive=$3
  shift 3
  printf '%s\n' "$drive" | sed "s|@OUT@|$out/$size-|g" >"$work/$name.drive"
  rm -f "$work/$name.db"
  tests/window/with-display.sh "$build/rookshot" --seed 3 --size "$size" --prefs "$work/$name.db" \
    --drive "$work/$name.drive" "$@" >"$work/$name.log" 2>&1 || { echo "$name $size failed:"; tail -5 "$work/$name.log"; }
}
play='pref set firstTimePP int 1
pref set firstTimePrivacyPolicy int 1
pref set UnlockLevel int 3
wait-until scene == All_In_One max 6
press MenuController.playBtnClickedMenu
press MenuController.levelBtnClicked LEVEL
press MenuController.playBtnClickedLevel
wait-until active(/Canvas_GamePlay) == true max 4
seconds 2
screenshot @OUT@field-LEVEL.png
call GunHandler.Zoom
call GunHandler.ZoomIn
seconds 1
aim
frames 2
screenshot @OUT@field-LEVEL-zoomed.png'
for size in 1280x720 800x480; do
  shoot "$size" first 'seconds 1
screenshot @OUT@splash.png
wait-until scene == PrivacyPolicyScene max 6
seconds 0.5
screenshot @OUT@privacy.png
press PrivacyPolicyManager.privacyPolicyAcceptBtnClick
frames 3
screenshot @OUT@privacy-accepted.png
wait-until scene == All_In_One max 6
seconds 1
screenshot @OUT@menu-first.png
press MenuController.settingBtnClicked
seconds 0.5
screenshot @OUT@settings.png
press MenuController.soundToggleBtnClicked
press MenuController.musicToggleBtnClicked
seconds 0.5
screenshot @OUT@settings-off.png
press MenuController.crossBtnClickSettingDialog
press MenuController.playBtnClickedMenu
seconds 0.5
screenshot @OUT@levels.png'
  for level in 1 2 3; do shoot "$size" "field$level" "${play//LEVEL/$level}"; done
  shoot "$size" classic 'seconds 1
screenshot @OUT@classic-menu.png
load 1
seconds 0.5
screenshot @OUT@classic-levels.png
load 2
seconds 2
screenshot @OUT@classic-level.png
seconds 30
screenshot @OUT@classic-fail.png' --classic
done
ls "$out"
