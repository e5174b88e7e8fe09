#!/usr/bin/env bash
# Builds and runs the whole test suite in one preset (default: release).
# Further arguments go to ctest (e.g. -L ads for one subsystem).
# ROOKSHOT_UNITY_BUILD=ON compiles each target from a few combined sources:
# a clean build in about two thirds of the time, as CI does.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift $(($# > 0 ? 1 : 0))
tools/setup.sh
cmake --preset "$preset" -DCMAKE_UNITY_BUILD="${ROOKSHOT_UNITY_BUILD:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" "$@"
