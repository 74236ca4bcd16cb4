#!/usr/bin/env bash
# Builds the libFuzzer targets of the CSV reader and of the drawn lines file's reader with
# clang and runs each for $1 seconds (default 60) from the checked-in seeds. Any crash, leak or time-out fails; the reproducer is left in
# build-fuzz/ (crash-*, leak-*, timeout-*). Extra arguments go to libFuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build_dir=${KESTREL_FUZZ_DIR:-$root/build-fuzz}
bash "$root/scripts/setup.sh"
cmake -S "$root/tests/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build_dir"
# The run's own corpus grows here; the seeds in the repository stay as they are.
mkdir -p "$build_dir/corpus" "$build_dir/drawn_lines_corpus"
cd "$build_dir"
./fuzz_csv_reader -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
  "$@" corpus "$root/tests/fuzz/corpus" "$root/tests/csv"
./fuzz_drawn_lines -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1 \
  -dict="$root/tests/fuzz/drawn_lines.dict" "$@" drawn_lines_corpus "$root/tests/fuzz/drawn_lines_corpus"
