#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVREL_BUILD_DIR:-$top/build}
jobs=${KIVREL_JOBS:-$(nproc)}
bash "$top/tools/configure.sh" "$@"
cmake --build "$build" -j "$jobs"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
