// Each plot kind's way into the funnel: what it checks of its own arguments and the renderer
// it makes, for Plotter::Impl::addPlot.
#pragma once

#include "config/Settings.h"
#include "plotter/MarkerPositions.h"
#include "plotter/SeriesView.h"

#include <functional>
#include <memory>

namespace kestrel {

class BasePlot;
class ContextResources;
class LinkedSubplot;

// Makes a kind's renderer for the checked subplot, checking its own arguments first: when
// it throws, nothing has changed.
using PlotMaker = std::function<std::unique_ptr<BasePlot>(ContextResources&, const LinkedSubplot&)>;

PlotMaker utils_lineMaker(SeriesView y, LineSettings settings);
// Throws std::invalid_argument at once for series of several lengths.
PlotMaker utils_candlestickMaker(SeriesView open, SeriesView high, SeriesView low, SeriesView close,
                                 CandlestickSettings settings, ColorIndex colorIndex);
PlotMaker utils_barMaker(SeriesView y, BarSettings settings, ColorIndex colorIndex);
PlotMaker utils_areaMaker(SeriesView y, AreaSettings settings);
PlotMaker utils_baselineMaker(SeriesView y, BaselineSettings settings);
// Throws std::invalid_argument at once for series of two lengths.
PlotMaker utils_fillMaker(SeriesView first, SeriesView second, FillSettings settings);
PlotMaker utils_scatterMaker(const MarkerPositions& x, SeriesView y, ScatterSettings settings);

}  // namespace kestrel
