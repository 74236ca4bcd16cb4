// Checks of the series a public call hands over and of their x data: a refused series throws
// std::invalid_argument (or std::runtime_error where the call comes too early) before
// anything changes.
#pragma once

#include "charts/plots/OhlcSeries.h"
#include "plotter/DatesView.h"
#include "scene/SharedXData.h"

#include <cstddef>
#include <optional>

namespace kestrel {

class LinkedSubplot;
class RenderManager;

// The longest series a plot takes: its datapoints are addressed by int and drawn with 32-bit
// GL counts.
inline constexpr long long kMaxDatapoints = 2'147'483'647;

// A series' memory: a null pointer holds no datapoints.
void utils_checkSeriesPointer(const char* name, const void* data, std::size_t size);
// A colour index (none, or one of `size` bytes that is not null).
void utils_checkColorIndex(const ColorIndex& colorIndex, std::size_t size);
// No longer than kMaxDatapoints.
void utils_checkSeriesLength(std::size_t size);
// As many dates as datapoints; time points from `changedFrom` on never go backwards (equal
// neighbours are fine).
void utils_checkDates(const DatesRef& dates, std::size_t size, std::size_t changedFrom);
// Labels and time points do not mix on one x axis.
void utils_checkDatesKind(const SharedXData& xData, const DatesRef& dates);
// A series plot's first checks: not empty, not too long, `linkedSubplotIdx` within the stack
// of `cell`, its dates, and as long as every series already in the cell (linked subplots
// share one x axis). Dates that differ from those the cell's plots stand on are refused,
// naming the first datapoint that differs, unless they replace them. Returns the subplot's
// non-negative index.
int utils_checkSeriesPlot(const RenderManager& cell, std::size_t size, const DatesView& dates,
                          int linkedSubplotIdx);
// Markers at `x` over `subplot`'s series: it has a series, `x` is of its axis' kind, every
// index is one of its datapoints and every point has a y value.
void utils_checkScatterX(const LinkedSubplot& subplot, const ScatterX& x, std::size_t ySize);

}  // namespace kestrel
