#!/usr/bin/env bash
# Sets up, builds and runs the positions test at 1e8 datapoints (several GB of host arrays,
# a minute or two): candles, bars, a line, markers, a drawn line, the popup and a live append.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
# It draws off-screen: no display server is needed.
"$build_dir/tests/test_long_series" \
  --gtest_also_run_disabled_tests --gtest_filter='DISABLED_HundredMillion/*'
