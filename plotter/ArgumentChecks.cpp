#include "plotter/ArgumentChecks.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>

void utils_checkRange(const char* name, double value, double lowest, double highest) {
    if (!(value >= lowest && value <= highest)) {
        throw std::invalid_argument(fmt::format("{} must be between {} and {}, not {}.", name, lowest, highest, value));
    }
}

void utils_checkPositive(const char* name, double value) {
    if (!(value > 0.0 && std::isfinite(value))) {
        throw std::invalid_argument(fmt::format("{} must be a finite number above 0, not {}.", name, value));
    }
}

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
