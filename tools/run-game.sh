#!/usr/bin/env bash
# Builds rookshot (release) and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target rookshot -j "$(nproc)"
exec build/release/rookshot "$@"
