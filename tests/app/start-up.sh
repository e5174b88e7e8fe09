#!/usr/bin/env bash
# One way a start can go, run in a fresh home with no XDG folders set:
#   start-up.sh BIN CASE
# checks the exit status, the one line said, and which of the user's
# folders exist afterwards (each is made only when first written).
set -u
bin=$1
case_name=$2
home=$(mktemp -d)
trap 'chmod -R u+w "$home"; rm -rf "$home"' EXIT
export HOME=$home
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME ROOKSHOT_DATA_DIR
export SDL_AUDIODRIVER=dummy
script=$home/frames.drive
printf 'frames 3\n' >"$script"

# CASE: exit status | text the output holds | folders under $HOME afterwards | arguments
case $case_name in
  help) want=(0 "--version" "" --help) ;;
  played) want=(0 "0 passed, 0 failed" ".local/share/rookshot" --headless --drive "$script") ;;
  autoplay_in_memory) want=(0 "all 6 levels complete" "" --headless --autoplay --seed 1) ;;
  no_display) want=(3 "rookshot: no display found; run with --headless to play without a window" ".local/state/rookshot") ;;
  no_gl) want=(4 "rookshot: OpenGL 3.3 not available" ".local/state/rookshot") ;;
  unreadable_data)
    export ROOKSHOT_DATA_DIR=$home/nowhere
    want=(5 "rookshot: cannot read the game's files in $home/nowhere" ".local/state/rookshot" --headless)
    ;;
  unwritable_data)
    # A file where the folder should be stops even root.
    mkdir -p "$home/.local" && touch "$home/.local/share"
    want=(6 "rookshot: cannot keep progress: cannot create $home/.local/share" ".local/state/rookshot" --headless)
    ;;
  broken_content)
    # In a window the check runs beside the splash: a broken file it finds
    # there still ends the start, after the preferences were opened.
    cp -r "$(dirname "$0")/../../assets" "$home/data"
    printf 'objects:\n  - name: Crow\n    components: [{type: NoSuchType}]\n' >"$home/data/prefabs/Crow.yaml"
    export ROOKSHOT_DATA_DIR=$home/data
    want=(2 "$home/data/prefabs/Crow.yaml:3:25: unknown component type" ".local/share/rookshot .local/state/rookshot")
    ;;
  *) echo "no case $case_name" && exit 2 ;;
esac

case $case_name in
  no_display) out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" "${want[@]:3}" 2>&1) ;;
  no_gl)
    [ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 0; }
    out=$(MESA_GL_VERSION_OVERRIDE=3.0 "$bin" "${want[@]:3}" 2>&1)
    ;;
  broken_content)
    [ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 0; }
    # Only a guard against a start that never ends: with sanitizers and the
    # whole suite running beside it, drawing the splash's art can take a
    # minute.
    out=$(timeout 300 "$bin" 2>&1)
    ;;
  *) out=$("$bin" "${want[@]:3}" 2>&1) ;;
esac
code=$?
printf '%s\n' "$out" | tail -n 20
folders=$(cd "$home" && for f in .local/share/rookshot .config/rookshot .cache/rookshot .local/state/rookshot; do
  [ -e "$f" ] && printf '%s ' "$f"; done)
fail=0
[ "$code" -eq "${want[0]}" ] || { echo "FAIL: exit status $code, wanted ${want[0]}"; fail=1; }
printf '%s\n' "$out" | grep -qF -- "${want[1]}" || { echo "FAIL: no line with: ${want[1]}"; fail=1; }
[ "${folders% }" = "${want[2]}" ] || { echo "FAIL: folders \"${folders% }\", wanted \"${want[2]}\""; fail=1; }
exit $fail
