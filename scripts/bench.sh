#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks under Xvfb (set-up cost, then frames) and the Python
# date conversions, the Plotter constructor, the memory of live charts, save_png and the served
# page in a browser; prints their tables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
for bench in bench_setup bench_frames; do
  xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$build_dir/benchmarks/$bench" "$@"
done
PYTHONPATH="$build_dir/python" /usr/bin/python3 "$root/benchmarks/bench_python_dates.py"
PYTHONPATH="$build_dir/python" /usr/bin/python3 "$root/benchmarks/bench_append.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_constructor.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_memory.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_png.py"
# The served page in Chromium at 1e7 candles: input to frame, frames a second, bytes a frame.
bash "$root/tests/browser/run.sh" bench_page.mjs /usr/bin/python3 "$build_dir/python"
