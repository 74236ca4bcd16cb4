// Checks of single values at the public interface: a refused value throws
// std::invalid_argument naming the argument and what it may be.
#pragma once

#include "config/Settings.h"

#include <optional>
#include <vector>

namespace kestrel {

// lowest <= value <= highest (NaN never is).
void utils_checkRange(const char* name, double value, double lowest, double highest);
// A finite number above 0.
void utils_checkPositive(const char* name, double value);
// A line's width in pixels: above 0, at most 100 (wider would cover the pane, or draw nothing).
void utils_checkLineWidth(const char* name, double value);
// A finite number of 0 or more (a width or a gap of 0 draws nothing there).
void utils_checkNonNegative(const char* name, double value);
// A text size in points, 1 to 200.
void utils_checkFontSize(const char* name, int size);
// A value of the Font enumeration ("Invalid font." otherwise).
void utils_checkFont(Font font);
// 1 to 4 entries, each within [0, 1].
void utils_checkColor(const std::vector<float>& color);
void utils_checkColor(const std::optional<std::vector<float>>& color);

// A plot's price format: decimals 0 to 8, a minimum move from 1e-8 up, finite.
void utils_checkPriceFormat(const PriceFormat& format);

// The two wordings of a linked-subplot index past the stack: that of the plotting calls and
// that of the legend and settings calls.
enum class SubplotIndexWording { plotting, settings };
// `index` into a stack of `count` linked subplots, a negative one counted from the bottom
// (-1 is the bottom one); the non-negative index it names.
int utils_checkSubplotIndex(int index, int count, SubplotIndexWording wording = SubplotIndexWording::settings);

}  // namespace kestrel
