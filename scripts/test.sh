#!/usr/bin/env bash
# Sets up, builds and runs every test: those that only render off-screen with no display
# server, those that drive a window under Xvfb (both on Mesa's llvmpipe).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bash "$root/scripts/run_ctest.sh" "$build_dir"
