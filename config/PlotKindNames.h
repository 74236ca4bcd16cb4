// The names of the plot kinds and of their settings records, as messages and handles write them.
#pragma once

#include "config/Settings.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace kestrel {

// "candlestick", "line", "bar", "scatter", "area", "baseline", "fillBetween": the call that
// makes the kind.
const char* utils_plotKindName(PlotKind kind);
// "CandlestickSettings", ...: the record a PlotSettings holds.
const char* utils_settingsRecordName(const PlotSettings& settings);

// The record of a plot of `kind`, or std::invalid_argument when `settings` holds another's.
template <class Record>
const Record& utils_settingsOf(const PlotSettings& settings, PlotKind kind) {
    if (const Record* record = std::get_if<Record>(&settings)) {
        return *record;
    }
    throw std::invalid_argument(std::string("setSettings: a ") + utils_plotKindName(kind) + " plot is not restyled with " +
                                utils_settingsRecordName(settings) + ".");
}

}  // namespace kestrel
