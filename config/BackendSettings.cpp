/*
 * Maps each scatter shape to its name, and throws for a value outside the enumeration.
 */
#include "config/BackendSettings.h"

#include <stdexcept>
#include <string>

namespace kestrel {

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
    // Reached only when no case matched, as with an integer cast to ScatterShape; the message
    // gives its number.
    throw std::invalid_argument("Invalid scatter shape: " + std::to_string(static_cast<int>(shape)) +
                                ". It must be circle, triangleUp, triangleDown or cross.");
}
}  // namespace kestrel
