#!/usr/bin/env bash
# Installs the dependencies and configures the build tree (build/ by default).
# Extra arguments go to CMake, e.g. -DKIVREL_SANITIZE=ON.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVREL_BUILD_DIR:-$top/build}
bash "$top/tools/install-deps.sh"
if [[ ! -f "$build/build.ninja" || $# -gt 0 ]]; then
  cmake -S "$top" -B "$build" -G Ninja "$@"
fi
