#!/usr/bin/env bash
# Makes the user guide's pictures in docs/ with the game itself, in an
# 854x480 window on a private virtual display, from a fresh store.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target rookshot -j "${JOBS:-5}"
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
SDL_AUDIODRIVER=dummy tests/window/with-display.sh \
  build/release/rookshot --seed 3 --size 854x480 --prefs "$prefs/prefs.db" --drive docs/screenshots.drive
ls -l docs/*.png
