// Candle series read from a CSV file, ready for Plotter::candlestick.
#pragma once

#include <string>
#include <vector>

struct CandleDataCSV {
    std::vector<float> open;
    std::vector<float> high;
    std::vector<float> low;
    std::vector<float> close;
    // The "Date" column as written, or empty when the file has none.
    std::vector<std::string> dates;
};
