#!/usr/bin/env bash
# Drives a chart of a million candles with random input for $1 seconds (default 600) and
# prints the steps taken and the growth of resident memory; fails on an unsound view, a
# failed capture or memory growth beyond the test's bound.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
KESTREL_SOAK_SECONDS=${1:-600} xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" \
  "$build_dir/tests/test_navigation_soak"
