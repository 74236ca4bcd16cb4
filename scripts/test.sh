#!/usr/bin/env bash
# Sets up, builds and runs every test (the GL tests under Xvfb with Mesa's llvmpipe).
# -noreset: each test is its own process, and a server that resets when its last client
# leaves refuses the next one for a moment.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$build_dir"
xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j2
