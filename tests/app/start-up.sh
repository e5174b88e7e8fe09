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
# and, when a case needs them: `input` (standard input), `hung` (seconds after
# which a start that has not ended counts as hung), `after` (a test on $home
# afterwards).
input=/dev/null
hung=0
after=true
# The game's data, copied to break one file of it.
copy_data() {
  cp -r "$(dirname "$0")/../../assets" "$home/data"
  export ROOKSHOT_DATA_DIR=$home/data
}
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
  drive_folder) want=(2 "rookshot: cannot read the drive script $home: it is a folder" ".local/state/rookshot" --headless --drive "$home") ;;
  drive_fifo)
    mkfifo "$home/fifo" && hung=300
    want=(2 "rookshot: cannot read the drive script $home/fifo: it is not a regular file" ".local/state/rookshot" --headless --drive "$home/fifo")
    ;;
  drive_stdin) input=$script && want=(0 "0 passed, 0 failed" ".local/share/rookshot" --headless --drive -) ;;
  drive_endless_stdin)
    input=/dev/zero
    want=(2 "rookshot: cannot read the drive script from standard input: it is larger than" ".local/state/rookshot" --headless --drive -)
    ;;
  user_settings_folder)
    mkdir -p "$home/.config/rookshot/settings.ini"
    want=(0 "rookshot: cannot read $home/.config/rookshot/settings.ini: it is a folder; the defaults are used"
      ".local/share/rookshot .config/rookshot .local/state/rookshot" --headless --drive "$script")
    ;;
  user_settings_fifo)
    mkdir -p "$home/.config/rookshot" && mkfifo "$home/.config/rookshot/settings.ini" && hung=300
    want=(2 "rookshot: cannot read $home/.config/rookshot/settings.ini: it is not a regular file"
      ".config/rookshot .local/state/rookshot" --headless --drive "$script")
    ;;
  shipped_settings_folder)
    copy_data && rm "$home/data/settings.ini" && mkdir "$home/data/settings.ini"
    want=(5 "rookshot: cannot read $home/data/settings.ini: it is a folder" ".local/state/rookshot" --headless --drive "$script")
    ;;
  build_list_fifo)
    copy_data && rm "$home/data/build.yaml" && mkfifo "$home/data/build.yaml" && hung=300
    want=(5 "rookshot: cannot read $home/data/build.yaml: it is not a regular file" ".local/state/rookshot" --headless)
    ;;
  scene_folder)
    copy_data && rm "$home/data/scenes/Store.yaml" && mkdir "$home/data/scenes/Store.yaml"
    want=(5 "rookshot: cannot read $home/data/scenes/Store.yaml: it is a folder" ".local/state/rookshot" --headless)
    ;;
  log_link)
    export ROOKSHOT_DATA_DIR=$home/nowhere
    mkdir -p "$home/.local/state/rookshot" && ln -s "$home/elsewhere" "$home/.local/state/rookshot/rookshot.log"
    want=(5 "rookshot: no log file: cannot write $home/.local/state/rookshot/rookshot.log: it is a link, which is not followed"
      ".local/state/rookshot" --headless)
    after='[ ! -e "$home/elsewhere" ]'
    ;;
  log_owner_only)
    umask 000
    export ROOKSHOT_DATA_DIR=$home/nowhere
    want=(5 "rookshot: cannot read the game's files" ".local/state/rookshot" --headless)
    after='[ "$(stat -c %a "$home/.local/state/rookshot/rookshot.log")" = 600 ]'
    ;;
  ledger_link)
    ln -s "$home/elsewhere" "$home/progress.db.payments"
    want=(0 "payment ledger: cannot read $home/progress.db.payments: it is a link, which is not followed"
      ".local/state/rookshot" --headless --prefs "$home/progress.db" --drive "$script")
    after='[ ! -e "$home/elsewhere" ]'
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
  *)
    guard=()
    [ "$hung" -gt 0 ] && guard=(timeout "$hung")
    out=$("${guard[@]}" "$bin" "${want[@]:3}" <"$input" 2>&1)
    ;;
esac
code=$?
printf '%s\n' "$out" | tail -n 20
folders=$(cd "$home" && for f in .local/share/rookshot .config/rookshot .cache/rookshot .local/state/rookshot; do
  [ -e "$f" ] && printf '%s ' "$f"; done)
fail=0
[ "$code" -eq "${want[0]}" ] || { echo "FAIL: exit status $code, wanted ${want[0]}"; fail=1; }
printf '%s\n' "$out" | grep -qF -- "${want[1]}" || { echo "FAIL: no line with: ${want[1]}"; fail=1; }
[ "${folders% }" = "${want[2]}" ] || { echo "FAIL: folders \"${folders% }\", wanted \"${want[2]}\""; fail=1; }
eval "$after" || { echo "FAIL: afterwards, not $after"; fail=1; }
exit $fail
