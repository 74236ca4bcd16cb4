#include "plotter/SeriesChecks.h"

#include "plotter/ArgumentChecks.h"
#include "scene/LinkedSubplot.h"
#include "scene/RenderManager.h"

#include <date/date.h>
#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

void utils_checkSeriesPointer(const char* name, const void* data, std::size_t size) {
    if (data == nullptr && size != 0) {
        throw std::invalid_argument(fmt::format("{} is a null pointer, but {} datapoints were given.", name, size));
    }
}

void utils_checkSeriesLength(std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxDatapoints)) {
        throw std::invalid_argument("A series of " + std::to_string(size) + " datapoints is longer than the " +
                                    std::to_string(kMaxDatapoints) + " a plot can hold.");
    }
}

void utils_checkDates(const DatesRef& dates, std::size_t size, std::size_t changedFrom) {
    const std::size_t numDates = std::visit([](const auto& ref) { return ref.get().size(); }, dates);
    if (numDates != size) {
        throw std::invalid_argument("Size of dates: " + std::to_string(numDates) +
                                    " is different from the data size: " + std::to_string(size));
    }
    if (dates.index() != 1) {
        return;
    }
    // The ones before changedFrom were checked when they came.
    const std::vector<TimePoint>& times = std::get<1>(dates).get();
    const auto from = times.begin() + static_cast<std::ptrdiff_t>(changedFrom == 0 ? 0 : changedFrom - 1);
    const auto back = std::is_sorted_until(from, times.end());
    if (back != times.end()) {
        const auto i = static_cast<std::size_t>(back - times.begin());
        throw std::invalid_argument(fmt::format("Time points must not go backwards: datapoint {} ({}) comes before "
                                                "datapoint {} ({}).",
                                                i, date::format("%F %T", times[i]), i - 1,
                                                date::format("%F %T", times[i - 1])));
    }
}

void utils_checkDatesKind(const SharedXData& xData, const DatesRef& dates) {
    const bool givenStrings = dates.index() == 0;
    if (givenStrings && xData.getDateType() == SharedXData::timePoint) {
        throw std::invalid_argument(
            "Dates are already set with timepoint labels. Cannot now set a string vector as dates.");
    }
    if (!givenStrings && xData.getDateType() == SharedXData::string) {
        throw std::invalid_argument(
            "Dates are already set with string labels. Cannot now set a timepoint vector as dates.");
    }
}

int utils_checkSeriesPlot(const RenderManager& cell, std::size_t size, const std::optional<DatesRef>& dates,
                          int linkedSubplotIdx) {
    // Views on an empty series would have nothing to read.
    if (size == 0) {
        throw std::invalid_argument("Cannot plot an empty series: at least one datapoint is required.");
    }
    utils_checkSeriesLength(size);
    const int index = utils_checkSubplotIndex(linkedSubplotIdx, static_cast<int>(cell.numLinkedSubplots()),
                                              SubplotIndexWording::plotting);
    if (dates) {
        utils_checkDates(*dates, size, 0);
    }
    for (const auto& plotted : cell.linkedSubplots()) {
        if (plotted->hasPlots()) {
            const int existing = plotted->numDatapoints();
            if (static_cast<std::size_t>(existing) != size) {
                throw std::invalid_argument("ySize: " + std::to_string(size) +
                                            " does not match the number of datapoints on the plot " +
                                            std::to_string(existing) +
                                            ". All plots must have the same number of data points.");
            }
            break;
        }
    }
    // Plots that share the axis' own x values replace nothing, so they are not warned about.
    const SharedXData& xData = cell.xData();
    if (dates && !xData.holds(*dates)) {
        utils_checkDatesKind(xData, *dates);
        if (xData.getDateType() != SharedXData::index) {
            std::cerr << "Warning: " << (dates->index() == 0 ? "string" : "timepoint")
                      << " dates already exist on the plot. Dates will be updated." << std::endl;
        }
    }
    return index;
}

void utils_checkScatterX(const LinkedSubplot& subplot, const ScatterX& x, std::size_t ySize) {
    if (!subplot.hasPlots()) {
        throw std::runtime_error("`scatter` cannot be the first plot. It must be overlaid onto another plot.");
    }
    const int dateType = subplot.xData().getDateType();
    const char* const prefix = "The x-axis data must always be string, index or chrono timepoint. Currently it is ";
    if (x.index() == 1 && dateType != SharedXData::string) {
        throw std::runtime_error(std::string(prefix) + (dateType == SharedXData::index ? "an index" : "timepoint") +
                                 ", but string data was passed.");
    }
    if (x.index() == 2 && dateType != SharedXData::timePoint) {
        throw std::runtime_error(std::string(prefix) + (dateType == SharedXData::index ? "an index" : "string") +
                                 ", but timepoint data was passed.");
    }
    const std::size_t xSize = std::visit(
        [](const auto& v) -> std::size_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, StdPtrVector<int>>) {
                return v.size;
            } else {
                return v.get().size();
            }
        },
        x);
    if (ySize < xSize) {
        throw std::invalid_argument("Scatter has " + std::to_string(xSize) + " x values but only " +
                                    std::to_string(ySize) + " y values.");
    }
    if (const auto* indices = std::get_if<StdPtrVector<int>>(&x)) {
        const int numDatapoints = subplot.numDatapoints();
        for (std::uint64_t j = 0; j < indices->size; ++j) {
            const int index = indices->data[j];
            if (index < 0 || index >= numDatapoints) {
                throw std::invalid_argument("Scatter x index " + std::to_string(index) +
                                            " is outside the datapoints of the subplot (0 to " +
                                            std::to_string(numDatapoints - 1) + ").");
            }
        }
    }
}
