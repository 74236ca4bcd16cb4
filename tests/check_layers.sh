#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it. The layers, top down:
# plotter/, widgets/, scene/, charts/axes/, charts/plots/, charts/ (frame context),
# charts/shaders/, config/. The Python module sees only the installed public headers.
set -u
cd "${1:-$(dirname "$0")/..}"

status=0
forbid() {
    local dir=$1
    shift
    for above in "$@"; do
        local hits
        hits=$(grep -rnE "^#include \"${above}" "$dir" --include='*.h' --include='*.cpp' || true)
        if [ -n "$hits" ]; then
            echo "$dir/ includes ${above} from above it:"
            echo "$hits"
            status=1
        fi
    done
}

forbid config 'charts/' 'scene/' 'widgets/' 'plotter/'
forbid charts/shaders 'charts/plots/' 'charts/axes/' 'charts/FrameContext' 'scene/' 'widgets/' 'plotter/'
forbid charts/plots 'charts/axes/' 'scene/' 'widgets/' 'plotter/'
forbid charts/axes 'scene/' 'widgets/' 'plotter/'
forbid scene 'widgets/' 'plotter/'
forbid widgets 'plotter/'
forbid python 'widgets/' 'scene/' 'charts/' 'plotter/PlotterImpl' 'config/Configs' 'config/Backend'

# What a plot kind decides is on the kind: nothing outside the tests casts to one.
casts=$(grep -rnE 'dynamic_cast<[^>]*Plot[^>]*>' --include='*.h' --include='*.cpp' \
    config charts scene widgets plotter python || true)
if [ -n "$casts" ]; then
    echo "a cast to a plot kind (what the kind decides belongs on the kind):"
    echo "$casts"
    status=1
fi

[ $status -eq 0 ] && echo "layers ok"
exit $status
