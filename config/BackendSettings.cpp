#include "config/BackendSettings.h"

#include <stdexcept>
#include <string>

namespace kestrel {

BackendCandlestickSettings::BackendCandlestickSettings(CandlestickSettings s, ColorMessages messages)
    : options(std::move(s)),
      upColor(utils_rgbaFromVector(options.upColor, messages)),
      downColor(utils_rgbaFromVector(options.downColor, messages)) {}

BackendLineSettings::BackendLineSettings(LineSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}

BackendBarSettings::BackendBarSettings(BarSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}

std::string utils_scatterShapeEnumToStr(ScatterShape shape) {
    switch (shape) {
        case ScatterShape::circle:
            return "circle";
        case ScatterShape::triangleUp:
            return "triangleUp";
        case ScatterShape::triangleDown:
            return "triangleDown";
        case ScatterShape::cross:
            return "cross";
    }
    throw std::invalid_argument("Invalid scatter shape: " + std::to_string(static_cast<int>(shape)) +
                                ". It must be circle, triangleUp, triangleDown or cross.");
}

BackendScatterSettings::BackendScatterSettings(ScatterSettings s, ColorMessages messages)
    : options(std::move(s)), color(utils_rgbaFromVector(options.color, messages)) {}

}  // namespace kestrel
