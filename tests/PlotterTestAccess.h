// The tests' way into a Plotter's state.
#pragma once

#include "plotter/Plotter.h"
#include "plotter/PlotterImpl.h"

namespace kestrel {

class PlotterTestAccess {
public:
    using Impl = Plotter::Impl;
    static Impl& impl(Plotter& plotter) { return *plotter.m_impl; }
};

inline PlotterTestAccess::Impl& implOf(Plotter& plotter) { return PlotterTestAccess::impl(plotter); }

}  // namespace kestrel
