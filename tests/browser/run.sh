#!/usr/bin/env bash
# Runs a script of this folder (the page's test, or its benchmark) in Debian's Chromium
# through puppeteer-core, installed here from the lockfile on first use.
# Usage: run.sh SCRIPT PYTHON PYTHONPATH [ARGUMENTS OF THE SCRIPT...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --silent
export KESTREL_PYTHON=$2
export PYTHONPATH=$3
exec node "$1" "${@:4}"
