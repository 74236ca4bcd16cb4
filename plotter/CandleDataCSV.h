// Candle series read from a CSV file, ready for Plotter::candlestick. Plots view these
// vectors, never copy them: keep the value alive, its vectors unresized, while a plot draws
// them (until the Plotter ends or start() returns). A temporary or a local of a scope that
// ends before then leaves the chart reading freed memory.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

struct CandleDataCSV {
    std::vector<float> open;
    std::vector<float> high;
    std::vector<float> low;
    std::vector<float> close;
    // The "Date" column as written, or empty when the file has none.
    std::vector<std::string> dates;
};

}  // namespace kestrel
