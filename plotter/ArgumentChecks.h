// Checks of numeric arguments at the public interface: a refused value throws
// std::invalid_argument naming the argument and the accepted range.
#pragma once

#include "charts/plots/OhlcSeries.h"
#include "config/Settings.h"

#include <cstddef>

// lowest <= value <= highest (NaN never is).
void utils_checkRange(const char* name, double value, double lowest, double highest);
// A finite number above 0.
void utils_checkPositive(const char* name, double value);
// A finite number of 0 or more (a width or a gap of 0 draws nothing there).
void utils_checkNonNegative(const char* name, double value);
// A text size in points, 1 to 200.
void utils_checkFontSize(const char* name, int size);
// A series' memory: a null pointer holds no datapoints.
void utils_checkSeriesPointer(const char* name, const void* data, std::size_t size);
// A value of the Font enumeration ("Invalid font." otherwise).
void utils_checkFont(Font font);
// Candles [from, size): each with low <= high and open and close within them. Values that
// are not finite are gaps and pass.
void utils_checkCandlesConsistent(const OhlcSeries& candles, std::size_t from = 0);
