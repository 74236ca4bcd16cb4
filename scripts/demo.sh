#!/usr/bin/env bash
# Sets up, builds and runs the demo. With a display it opens the window; without one it
# draws off-screen (no display server needed) and writes the frame to out/demo.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
demo=$build_dir/examples/kestrel_demo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$demo" "$@"
fi
mkdir -p "$root/out"
exec "$demo" --capture "$root/out/demo.png" "$@"
