#!/usr/bin/env bash
# Type-checks two scripts against harrier's stubs with mypy and pyright, as the interpreter
# given sees the module (installed, or through PYTHONPATH): every line of the misspelled script
# marked flagged must be reported by both, the correct script pass both. Then the
# package's own Python modules, as strictly as pandas' lack of types allows.
# Usage: check_types.sh PYTHON [PYTHONPATH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=$1
if [ $# -ge 2 ]; then
  export PYTHONPATH=$2
  export MYPYPATH=$2
fi
cd "$here"
[ -x node_modules/.bin/pyright ] || npm ci --no-audit --no-fund --silent
status=0
expect() {
  local what=$1 wanted=$2 out
  shift 2
  if out=$("$@" 2>&1); then got=pass; else got=fail; fi
  local missed=""
  if [ "$wanted" = fail ]; then
    for line in $(grep -n "# flagged" misspelled.py | cut -d: -f1); do
      grep -q "misspelled.py:$line:" <<<"$out" || missed="$missed $line"
    done
  fi
  if [ "$got" != "$wanted" ] || [ -n "$missed" ]; then
    [ -n "$missed" ] && echo "types: $what: lines not flagged:$missed"
    echo "types: $what: expected $wanted, got $got"
    echo "$out"
    status=1
  else
    echo "types: $what: $got as expected"
  fi
}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
for script in misspelled correct; do
  wanted=pass
  [ $script = misspelled ] && wanted=fail
  expect "mypy $script.py" $wanted mypy --cache-dir "$cache" --python-executable "$python" "$script.py"
  expect "pyright $script.py" $wanted node_modules/.bin/pyright --pythonpath "$python" "$script.py"
done
package=$("$python" -c 'import harrier, pathlib; print(pathlib.Path(harrier.__file__).parent)')
modules=$(find "$package" -maxdepth 1 -name '*.py' ! -name '__init__.py' | sort)
expect "mypy on the package" pass mypy --cache-dir "$cache" --config-file mypy.ini --python-executable "$python" $modules
expect "pyright on the package" pass node_modules/.bin/pyright --project pyright_package.json --pythonpath "$python" $modules
exit $status
