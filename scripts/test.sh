#!/usr/bin/env bash
# Sets up, builds and runs every test (the GL tests under Xvfb with Mesa's llvmpipe).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$build_dir"
xvfb-run -a ctest --output-on-failure -j2
