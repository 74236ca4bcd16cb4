/*
 * Builds, for each plot kind, a function that checks the series and then makes the renderer. The
 * work is in two steps: what the arguments alone can show, such as series of unequal length, is
 * refused when the maker is built, while pointers, colour indices and marker positions are checked
 * when it runs with the context's resources and the subplot. Within a maker the checks come before
 * the renderer is constructed, so a refused argument leaves no renderer behind.
 */
#include "plotter/PlotMakers.h"

#include "charts/plots/BarPlot.h"
#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/FillPlot.h"
#include "charts/plots/LinePlot.h"
#include "charts/plots/ScatterPlot.h"
#include "config/FixedMessages.h"
#include "plotter/SeriesChecks.h"
#include "scene/LinkedSubplot.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace kestrel {

namespace {

StdPtrVector<float> viewOf(SeriesView series) { return {series.data(), series.size()}; }

}  // namespace

PlotMaker utils_lineMaker(SeriesView y, LineSettings settings) {
    // Captured by value because the maker runs after this function has returned, when references
    // to its parameters would dangle.
    return [=](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y.data(), y.size());
        return std::make_unique<LinePlot>(resources.programs(), settings, viewOf(y));
    };
}

PlotMaker utils_candlestickMaker(SeriesView open, SeriesView high, SeriesView low, SeriesView close,
                                 CandlestickSettings settings, ColorIndex colorIndex) {
    // Comparing the other three with open is enough to show all four equal.
    if (open.size() != high.size() || open.size() != low.size() || open.size() != close.size()) {
        throw std::invalid_argument(fixed_messages::kCandleSizes);
    }
    return [=](ContextResources& resources, const LinkedSubplot&) {
        // The first pair spells out its type and so settles the element type of the list; the
        // braced ones after it are converted to that.
        for (const auto& [name, series] : {std::pair{"open", open}, {"high", high}, {"low", low}, {"close", close}}) {
            utils_checkSeriesPointer(name, series.data(), series.size());
        }
        // open's length stands for all four series here, since they were found equal before the
        // maker was built.
        utils_checkColorIndex(colorIndex, open.size());
        const OhlcSeries series{viewOf(open), viewOf(high), viewOf(low), viewOf(close)};
        // Comes after the pointer checks and before the renderer is made, so a series refused here
        // never reaches a plot.
        series.checkConsistent();
        return std::make_unique<CandlestickPlot>(resources.programs(), settings, series,
                                                 StdPtrVector<std::uint8_t>{colorIndex.data, colorIndex.size});
    };
}

PlotMaker utils_barMaker(SeriesView y, BarSettings settings, ColorIndex colorIndex) {
    return [=](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y.data(), y.size());
        // The index is checked against y's length because it colours the bars datapoint by
        // datapoint.
        utils_checkColorIndex(colorIndex, y.size());
        return std::make_unique<BarPlot>(resources.programs(), settings, viewOf(y),
                                         StdPtrVector<std::uint8_t>{colorIndex.data, colorIndex.size});
    };
}

PlotMaker utils_areaMaker(SeriesView y, AreaSettings settings) {
    return [=](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y.data(), y.size());
        return std::make_unique<FillPlot>(resources.programs(), settings, viewOf(y));
    };
}

PlotMaker utils_baselineMaker(SeriesView y, BaselineSettings settings) {
    return [=](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("y", y.data(), y.size());
        // The same renderer class as for an area; the type of the settings is what differs.
        return std::make_unique<FillPlot>(resources.programs(), settings, viewOf(y));
    };
}

PlotMaker utils_fillMaker(SeriesView first, SeriesView second, FillSettings settings) {
    // Series of 100 and 99 values are refused here, with both lengths in the message, before there
    // is a maker to run.
    if (first.size() != second.size()) {
        throw std::invalid_argument("fillBetween: the first and second series are not the same size (" +
                                    std::to_string(first.size()) + " and " + std::to_string(second.size()) + ").");
    }
    return [=](ContextResources& resources, const LinkedSubplot&) {
        utils_checkSeriesPointer("first", first.data(), first.size());
        utils_checkSeriesPointer("second", second.data(), second.size());
        return std::make_unique<FillPlot>(resources.programs(), settings, viewOf(first), viewOf(second));
    };
}

PlotMaker utils_scatterMaker(const MarkerPositions& positions, SeriesView y, ScatterSettings settings) {
    // Markers at x over the subplot's series: they take its x axis' kind of x values.
    const ScatterX x = std::visit(
        [](const auto& held) -> ScatterX {
            // Indices come as a bare pair of pointer and count, which is wrapped as an array of
            // int; labels and time points already are references that ScatterX takes as they
            // stand. The test has to be constexpr, since each branch compiles only for its own
            // types.
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, MarkerPositions::Indices>) {
                return StdPtrVector<int>{held.first, held.second};
            } else {
                return held;
            }
        },
        positions.held());
    return [=](ContextResources& resources, const LinkedSubplot& subplot) {
        utils_checkSeriesPointer("y", y.data(), y.size());
        // The one maker that uses its subplot: x is checked against it and against the number of y
        // values first, and only then turned into datapoint indices of that subplot's x axis.
        utils_checkScatterX(subplot, x, y.size());
        return std::make_unique<ScatterPlot>(resources, settings, subplot.xData().scatterIndices(x), viewOf(y));
    };
}

}  // namespace kestrel
