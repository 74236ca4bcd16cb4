// A plot as Python holds it: its handle and the Python Plotter it belongs to (kept alive by it).
#pragma once

#include "plotter/Plot.h"

#include <pybind11/pybind11.h>

struct PyPlot {
    kestrel::Plot handle;
    pybind11::object plotter;
};
