#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $KESTREL_SANITIZE_DIR) and runs it. A finding in our code fails its
# test; third-party findings are suppressed by tests/sanitizer/*.supp, entry by entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${KESTREL_SANITIZE_DIR:-$root/build-sanitize}
bash "$root/scripts/setup.sh"
mkdir -p "$build_dir"
# The Python module would need the sanitizer runtime preloaded into the interpreter, and the
# benchmarks measure nothing under a sanitizer: both stay in the plain build.
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_SANITIZE=ON \
  -DKESTREL_BUILD_PYTHON=OFF -DKESTREL_BUILD_BENCHMARKS=OFF > "$build_dir/configure.log" 2>&1 \
  || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir"
supp=$root/tests/sanitizer
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
bash "$root/scripts/run_ctest.sh" "$build_dir"
