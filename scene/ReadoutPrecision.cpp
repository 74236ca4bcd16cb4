/*
 * Works out how many decimals values are written with, keeping no state. The search for the
 * shortest decimal that survives float32 serves both a format's minimum move and a whole series of
 * values. Where a series lies on no usable grid, the decimals come from the ticks and the values'
 * size instead.
 */
#include "scene/ReadoutPrecision.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// Digits before the decimal point of a value this size (1 below 10, 0 below 1).
int wholeDigits(double magnitude) {
    return magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
}

}  // namespace

int ReadoutPrecision::decimalsOf(double value) {
    const auto exact = static_cast<float>(value);
    for (int d = 0; d < kMostDecimals; ++d) {
        if (static_cast<float>(std::round(value * kPowers[d]) / kPowers[d]) == exact) {
            return d;
        }
    }
    return kMostDecimals;
}

std::optional<int> ReadoutPrecision::ofFormat(const PriceFormat& format) {
    if (format.decimals) {
        return format.decimals;
    }
    if (format.minMove) {
        return decimalsOf(*format.minMove);
    }
    return std::nullopt;
}

std::optional<int> ReadoutPrecision::gridOf(const std::vector<double>& values) {
    int decimals = 0;
    double magnitude = 0.0;
    for (double value : values) {
        if (std::isfinite(value)) {
            decimals = std::max(decimals, decimalsOf(value));
            magnitude = std::max(magnitude, std::abs(value));
        }
    }
    // decimalsOf also returns kMostDecimals when nothing shorter fits, so that count means no
    // grid.
    if (decimals >= kMostDecimals) {
        return std::nullopt;
    }
    const auto largest = static_cast<float>(magnitude);
    const double spacing = std::nextafter(largest, INFINITY) - largest;
    // Near 100000 floats lie 0.0078125 apart, so 2 decimals pass and 3 do not. The negated test
    // also turns away a NaN spacing, from a magnitude too large for float.
    if (!(1.0 / kPowers[decimals] > spacing)) {
        return std::nullopt;
    }
    return decimals;
}

int ReadoutPrecision::offGrid(int tickDecimals, double magnitude) {
    // Never fewer than the ticks show.
    const int mostForDigits = std::max(kOffGridDigits - wholeDigits(std::abs(magnitude)), 0);
    return std::clamp(std::max(tickDecimals, std::min(tickDecimals + 2, mostForDigits)), 0, kMostDecimals);
}

}  // namespace kestrel
