#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVREL_BUILD_DIR:-$top/build}
jobs=${KIVREL_JOBS:-$(nproc)}
# A new build folder compiles in batches (a unity build): a cold build takes
# far less time. An existing folder keeps the choice it was configured with;
# KIVREL_UNITY_BUILD=OFF builds a new folder file by file.
args=("$@")
if [[ ! -f "$build/build.ninja" ]]; then
  args=("-DKIVREL_UNITY_BUILD=${KIVREL_UNITY_BUILD:-ON}" "${args[@]}")
fi
bash "$top/tools/configure.sh" "${args[@]}"
cmake --build "$build" -j "$jobs"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
