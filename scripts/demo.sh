#!/usr/bin/env bash
# Sets up, builds and runs the demo. With a display it opens the window; without one it
# renders under Xvfb and writes the captured frame to a PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
demo=$build_dir/examples/kestrel_demo
if [ -n "${DISPLAY:-}" ]; then
  exec "$demo" "$@"
fi
mkdir -p "$root/out"
exec xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$demo" --capture "$root/out/demo.png" "$@"
