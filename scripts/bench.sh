#!/usr/bin/env bash
# Sets up, builds and runs the benchmarks under Xvfb (set-up cost, then frames, loading once
# more on 4 cores) and the Python date conversions, the Plotter constructor, the memory of live
# charts, save_png, a report of 20 charts and the served page in a browser; prints their tables.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
xvfb() { xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" "$@"; }
echo "cores: $(nproc)"
for bench in bench_setup bench_frames; do
  xvfb "$build_dir/benchmarks/$bench" "$@"
done
# Arrays to the first frame against its floor once more on 4 cores (of $(nproc)): the levels
# and checks are made on every core there is.
if [ "$(nproc)" -gt 4 ]; then
  echo "on 4 cores (taskset -c 0-3):"
  xvfb taskset -c 0-3 "$build_dir/benchmarks/bench_frames" --benchmark_filter='BM_LoadToFirstFrame/candles:10000000' "$@"
fi
PYTHONPATH="$build_dir/python" /usr/bin/python3 "$root/benchmarks/bench_python_dates.py"
PYTHONPATH="$build_dir/python" /usr/bin/python3 "$root/benchmarks/bench_append.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_constructor.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_memory.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_png.py"
PYTHONPATH="$build_dir/python" xvfb-run -a /usr/bin/python3 "$root/benchmarks/bench_report.py"
# The served page in Chromium at 1e7 candles: input to frame, frames a second, bytes a frame.
bash "$root/tests/browser/run.sh" bench_page.mjs /usr/bin/python3 "$build_dir/python"
