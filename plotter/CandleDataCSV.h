// Candle series read from a CSV file, ready for Plotter::candlestick. Plots view these
// vectors, never copy them: keep the value alive, its vectors unresized, while a plot draws
// them (until the Plotter ends or start() returns). A temporary or a local of a scope that
// ends before then leaves the chart reading freed memory.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

/// The candles of a CSV file, as Plotter::_readDataFromCSV reads them.
struct CandleDataCSV {
    std::vector<float> open;   ///< the "Open" column
    std::vector<float> high;   ///< the "High" column
    std::vector<float> low;    ///< the "Low" column
    std::vector<float> close;  ///< the "Close" column
    /// The "Date" column as written, or empty when the file has none.
    std::vector<std::string> dates;
};

}  // namespace kestrel
