#include "plotter/CandleCsvReader.h"

#include <libfccp/csv.h>

#include <stdexcept>

namespace {

// One pass over the file: with the "Date" column required, or without reading it.
template <bool WithDates>
CandleDataCSV readCandles(const std::string& path) {
    io::CSVReader<WithDates ? 5 : 4, io::trim_chars<' ', '\t'>, io::no_quote_escape<','>, io::throw_on_overflow,
                  io::no_comment>
        reader(path);
    CandleDataCSV data;
    float open = 0;
    float close = 0;
    float low = 0;
    float high = 0;
    std::string date;
    const auto next = [&] {
        if constexpr (WithDates) {
            return reader.read_row(open, close, low, high, date);
        } else {
            return reader.read_row(open, close, low, high);
        }
    };
    if constexpr (WithDates) {
        reader.read_header(io::ignore_extra_column, "Open", "Close", "Low", "High", "Date");
    } else {
        reader.read_header(io::ignore_extra_column, "Open", "Close", "Low", "High");
    }
    while (next()) {
        data.open.push_back(open);
        data.close.push_back(close);
        data.low.push_back(low);
        data.high.push_back(high);
        if constexpr (WithDates) {
            data.dates.push_back(date);
        }
    }
    return data;
}

}  // namespace

CandleDataCSV utils_readCandlesFromCsv(const std::string& path) {
    try {
        return readCandles<true>(path);
    } catch (const std::exception&) {
        // Most often a file without a "Date" column; any other fault fails again below.
    }
    try {
        return readCandles<false>(path);
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    }
}
