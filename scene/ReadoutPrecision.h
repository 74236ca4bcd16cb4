// The decimals values read out with (the popup, the crosshair's value, price tags): those a
// price format gives, the finest decimal grid a plot's values lie on, or, for values on none,
// a few more than the axis' ticks need.
#pragma once

#include "config/Settings.h"

#include <optional>
#include <vector>

namespace kestrel {

class ReadoutPrecision {
public:
    static constexpr int kMostDecimals = 8;
    // Computed values read with at most this many significant digits.
    static constexpr int kOffGridDigits = 6;

    // The fewest decimals (up to kMostDecimals) that give `value` back as float32 holds it.
    static int decimalsOf(double value);
    // Its decimals, or those of its minimum move (0.25: 2); none when it gives neither.
    static std::optional<int> ofFormat(const PriceFormat& format);
    // The finest grid of decimals every value lies on (each the float32 nearest to a multiple
    // of 10^-d), when that grid is coarser than float32's spacing at the values' size: on a
    // finer one every float lies, and computed values (averages, bands) would seem to.
    static std::optional<int> gridOf(const std::vector<double>& values);
    // For values on no grid: two decimals more than the ticks', at most kOffGridDigits
    // significant digits at `magnitude` (the largest value's size).
    static int offGrid(int tickDecimals, double magnitude);
};

}  // namespace kestrel
