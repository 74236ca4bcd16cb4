/*
 * Refuses bad arguments by throwing std::invalid_argument with a message for the caller, and
 * returns silently otherwise. The functions keep no state and change nothing, so they can run in
 * any order before the values are used.
 */
#include "plotter/ArgumentChecks.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <utility>

void utils_checkRange(const char* name, double value, double lowest, double highest) {
    // Written as a negated acceptance, not as value < lowest || value > highest: with NaN both
    // comparisons are false, so the negation refuses it.
    if (!(value >= lowest && value <= highest)) {
        throw std::invalid_argument(fmt::format("{} must be between {} and {}, not {}.", name, lowest, highest, value));
    }
}

void utils_checkPositive(const char* name, double value) {
    // Infinity passes value > 0.0, hence the separate test.
    if (!(value > 0.0 && std::isfinite(value))) {
        throw std::invalid_argument(fmt::format("{} must be a finite number above 0, not {}.", name, value));
    }
}

void utils_checkNonNegative(const char* name, double value) {
    if (!(value >= 0.0 && std::isfinite(value))) {
        throw std::invalid_argument(fmt::format("{} must be a finite number of 0 or more, not {}.", name, value));
    }
}

void utils_checkFontSize(const char* name, int size) { utils_checkRange(name, size, 1, 200); }

void utils_checkSeriesPointer(const char* name, const void* data, std::size_t size) {
    if (data == nullptr && size != 0) {
        throw std::invalid_argument(fmt::format("{} is a null pointer, but {} datapoints were given.", name, size));
    }
}

void utils_checkFont(Font font) {
    if (font != Font::arial && font != Font::consola) {
        throw std::invalid_argument("Invalid font.");
    }
}

// Precondition: all four series hold at least candles.size() values. With from at or past the size
// nothing is checked.
void utils_checkCandlesConsistent(const OhlcSeries& candles, std::size_t from) {
    // Comparisons with NaN are false, so only finite contradictions are refused.
    for (std::size_t i = from; i < candles.size(); ++i) {
        const float low = candles.low.data[i];
        const float high = candles.high.data[i];
        if (low > high) {
            throw std::invalid_argument(fmt::format("Candle {} has its high {} below its low {}.", i, high, low));
        }
        for (const auto& [name, value] : {std::pair{"open", candles.open.data[i]}, {"close", candles.close.data[i]}}) {
            // With low 10 and high 12, an open of 12.5 is refused; with a NaN low, only the high
            // still bounds it.
            if (value < low || value > high) {
                throw std::invalid_argument(
                    fmt::format("Candle {} has its {} {} outside its low {} and high {}.", i, name, value, low, high));
            }
        }
    }
}
