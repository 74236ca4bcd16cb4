#!/usr/bin/env bash
# Writes the reference into BUILD/docs (build/ unless given): cpp/ from the public headers'
# comments (Doxygen, warnings fail it), python/harrier.html from the module's docstrings.
# The module must be built (scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
out="$build_dir/docs"
mkdir -p "$out/python"
(cd "$root" && KESTREL_DOCS_OUT="$out" doxygen docs/Doxyfile)
(cd "$out/python" && PYTHONPATH="$build_dir/python" /usr/bin/python3 -m pydoc -w harrier harrier._core >/dev/null)
echo "reference: $out/cpp/index.html, $out/python/harrier.html"
