#!/usr/bin/env bash
# The pip route, offline: `pip install .` in a virtual environment that sees Debian's packages
# builds the module with the library inside it; the installed module then charts headless and
# mypy and pyright find its types.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# A copy of the tracked files, so the build leaves nothing in the checkout.
mkdir -p "$work/src"
git -C "$root" ls-files -z | tar -C "$root" --null -T - -cf - | tar -C "$work/src" -xf -
"$work/venv/bin/pip" install --no-build-isolation --no-index --quiet "$work/src"
cd "$work"
env -u DISPLAY "$work/venv/bin/python" - "$root" <<'PY'
import pathlib, re, sys
import numpy as np
import harrier
root = pathlib.Path(sys.argv[1])
module = pathlib.Path(harrier.__file__)
assert "venv" in str(module), module
assert module.name.startswith("__init__") and module.parent.name == "harrier", module
assert module.with_name("__init__.pyi").is_file() and module.with_name("py.typed").is_file()
assert pathlib.Path(harrier._core.__file__).name.startswith("_core.") and module.with_name("_core.pyi").is_file()
version = re.search(r"project\(kestrel VERSION ([0-9.]+)", (root / "CMakeLists.txt").read_text()).group(1)
assert harrier.__version__ == version, harrier.__version__
p = harrier.Plotter(width=400, height=300)
p.line(np.sin(np.arange(200, dtype=np.float32) / 10))
png = p._repr_png_()
assert png[:8] == b"\x89PNG\r\n\x1a\n"
print(f"pip route: harrier {harrier.__version__} installed at {module}, drew a {len(png)}-byte PNG")
PY
# Type checkers find the installed package's stubs (PEP 561) with no path given.
bash "$root/tests/typing/check_types.sh" "$work/venv/bin/python"
