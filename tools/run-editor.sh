#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds and starts the editor.
# With no display it runs under Xvfb for a few seconds, saves a screenshot to
# build/screenshot.png and closes the editor again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KIVREL_BUILD_DIR:-$top/build}
jobs=${KIVREL_JOBS:-$(nproc)}
bash "$top/tools/configure.sh"
cmake --build "$build" -j "$jobs" --target kivrel_app
app="$build/app/kivrel"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$app" "$@"
fi

shot="$build/screenshot.png"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "${@:3}" & pid=$!
  sleep "${KIVREL_SCREENSHOT_DELAY:-4}"
  import -window root "$2"
  kill -TERM "$pid"
  wait "$pid"
' run-editor "$app" "$shot" "$@"
echo "The editor ran under Xvfb; screenshot: $shot"
