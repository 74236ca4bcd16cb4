/*
 * Builds the plot settings records by taking over the given record and resolving its colours to
 * RGBA.
 */
#include "config/BackendSettings.h"

// The colours are read from options because s has already been moved from. This relies on options
// being declared before the colours in the struct, as members are initialised in declaration
// order.
BackendCandlestickSettings::BackendCandlestickSettings(CandlestickSettings s, ColorMessages messages)
    : options(std::move(s)),
      upColor(utils_rgbaFromVector(options.upColor, messages)),
      downColor(utils_rgbaFromVector(options.downColor, messages)) {}

BackendLineSettings::BackendLineSettings(LineSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}

BackendBarSettings::BackendBarSettings(BarSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}

BackendScatterSettings::BackendScatterSettings(ScatterSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}
