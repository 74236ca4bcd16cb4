#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, imports the installed Python module from
# elsewhere (when one was built), builds the host project against the installed library
# and runs it. Arguments: BUILD_DIR SCRATCH_DIR [PYTHON]
set -euo pipefail
build_dir=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
cmake --install "$build_dir" --prefix "$scratch/prefix" > /dev/null
if [ -n "${3:-}" ]; then
  (cd / && PYTHONPATH="$scratch/prefix/lib/python3/dist-packages" "$3" -c "import harrier; harrier.StringVector()")
fi
cmake -S "$here" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" > /dev/null
cmake --build "$scratch/build" > /dev/null
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/build/kestrel_host"
