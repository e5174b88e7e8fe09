#!/usr/bin/env bash
# Installs the Debian packages rookshot needs to build, run and test.
# Safe to run again: it installs only what is missing, as root or via sudo.
set -euo pipefail

packages=(
  # toolchain
  g++ make cmake pkg-config
  # engine
  libsqlite3-dev libimgui-dev libbullet-dev
  # window backend: window, GL loading, text, sound, font lookup, and fonts
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libfontconfig-dev libstb-dev
  # full screen on an X server with no window manager asks the server itself
  libx11-dev
  fonts-dejavu-core fonts-wqy-microhei
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the Debian package and the desktop's checkers for its entry and metainfo
  dpkg-dev file desktop-file-utils appstream
  # window tests and benchmarks: a virtual display with Mesa's software GL
  xvfb xauth libgl1-mesa-dri
  # minimising and full screen under a window manager, with a real X pointer and keys
  openbox xdotool
  # fuzzing (the fuzz preset builds with clang's libFuzzer)
  clang libclang-rt-14-dev
  # the warning ratchet on changed sources (tools/tidy-changed.sh)
  clang-tidy
)

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
