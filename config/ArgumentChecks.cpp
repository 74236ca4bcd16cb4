/*
 * Stops bad arguments by throwing std::invalid_argument, and lets good ones pass without a result.
 * The checks of price formats, font sizes and colours hand their values to more general ones,
 * which word the error. The subplot check alone returns something: the index with negative values
 * resolved.
 */
#include "config/ArgumentChecks.h"

#include "config/ColorUtils.h"
#include "config/FixedMessages.h"

#include <fmt/format.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace kestrel {

void utils_checkRange(const char* name, double value, double lowest, double highest) {
    // Negated as a whole because comparisons with NaN are false: NaN fails the inner test and is
    // refused, where `value < lowest || value > highest` would let it through.
    if (!(value >= lowest && value <= highest)) {
        throw std::invalid_argument(fmt::format("{} must be between {} and {}, not {}.", name, lowest, highest, value));
    }
}

void utils_checkPriceFormat(const PriceFormat& format) {
    // A field left unset is skipped, while a set 0 is checked and passes.
    if (format.decimals) {
        utils_checkRange("priceFormat.decimals", *format.decimals, 0, 8);
    }
    if (format.minMove) {
        utils_checkRange("priceFormat.minMove", *format.minMove, 1e-8, 1e15);
    }
}

void utils_checkPositive(const char* name, double value) {
    // Infinity is above 0, so it needs the separate isfinite test.
    if (!(value > 0.0 && std::isfinite(value))) {
        throw std::invalid_argument(fmt::format("{} must be a finite number above 0, not {}.", name, value));
    }
}

void utils_checkLineWidth(const char* name, double value) {
    // The upper bound already refuses infinity.
    if (!(value > 0.0 && value <= 100.0)) {
        throw std::invalid_argument(fmt::format("{} must be above 0 and at most 100 pixels, not {}.", name, value));
    }
}

void utils_checkNonNegative(const char* name, double value) {
    if (!(value >= 0.0 && std::isfinite(value))) {
        throw std::invalid_argument(fmt::format("{} must be a finite number of 0 or more, not {}.", name, value));
    }
}

void utils_checkFontSize(const char* name, int size) { utils_checkRange(name, size, 1, 200); }

void utils_checkFont(Font font) {
    // An enum variable can hold a cast integer that matches no enumerator.
    if (font != Font::arial && font != Font::consola) {
        throw std::invalid_argument(fixed_messages::kInvalidFont);
    }
}

// Called only for its throw; the converted colour is discarded.
void utils_checkColor(const std::vector<float>& color) { utils_rgbaFromVector(color, ColorMessages::operation); }

void utils_checkColor(const std::optional<std::vector<float>>& color) {
    if (color) {
        utils_checkColor(*color);
    }
}

int utils_checkSubplotIndex(int index, int count, SubplotIndexWording wording) {
    if (index >= count) {
        throw std::invalid_argument(wording == SubplotIndexWording::plotting
                                        ? fixed_messages::plottingSubplotIndexPastStack(index, count)
                                        : fixed_messages::subplotIndexPastStack(index, count));
    }
    if (index >= 0) {
        return index;
    }
    // With 3 subplots, -1 gives 2 and -3 gives 0, but -4 sums to -1 and is refused. With a count
    // of 0, no index passes.
    if (index + count < 0) {
        throw std::invalid_argument("The negative index " + std::to_string(index) +
                                    "is bigger than the number of subplots: " + std::to_string(count));
    }
    return index + count;
}

}  // namespace kestrel
