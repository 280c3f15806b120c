#!/usr/bin/env bash
# Installs the dependencies and configures the build tree (build/ by default).
# Extra arguments go to CMake, e.g. -DKIVREL_SANITIZE=ON.
#
# Both the editor's and the tests' set-up scripts configure through here, so
# that a folder one of them made is the folder the other expects and its
# objects are reused. A new folder compiles in batches (a unity build): a cold
# build takes far less time. An existing folder keeps the choice it was
# configured with; KIVREL_UNITY_BUILD=OFF builds a new folder file by file.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVREL_BUILD_DIR:-$top/build}
bash "$top/tools/install-deps.sh"
args=("$@")
if [[ ! -f "$build/build.ninja" ]]; then
  args=("-DKIVREL_UNITY_BUILD=${KIVREL_UNITY_BUILD:-ON}" "${args[@]}")
fi
if [[ ! -f "$build/build.ninja" || ${#args[@]} -gt 0 ]]; then
  cmake -S "$top" -B "$build" -G Ninja "${args[@]}"
fi
