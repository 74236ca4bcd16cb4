#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, builds the host project against it
# and runs it. Arguments: BUILD_DIR SCRATCH_DIR
set -euo pipefail
build_dir=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
cmake --install "$build_dir" --prefix "$scratch/prefix" > /dev/null
cmake -S "$here" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" > /dev/null
cmake --build "$scratch/build" > /dev/null
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/build/kestrel_host"
