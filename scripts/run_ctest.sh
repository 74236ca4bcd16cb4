#!/usr/bin/env bash
# Runs the suite of a build folder in its two groups: the tests that only render with no
# display server at all (they draw off-screen), then those labelled "display", which drive
# a window, under Xvfb. -noreset: each test is its own process, and a server that resets
# when its last client leaves refuses the next one for a moment.
set -uo pipefail
cd "$1"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j2 -LE display || status=1
xvfb-run -a --server-args="-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j1 -L display || status=1
exit $status
