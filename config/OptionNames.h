// The names of settings' options as the drawn lines file and the Python module write them,
// in the order messages list them.
#pragma once

#include "config/Settings.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

template <class Enum>
using OptionNames = std::vector<std::pair<const char*, Enum>>;

inline const OptionNames<Font> kFontNames{{"arial", Font::arial}, {"consola", Font::consola}};
inline const OptionNames<AnnotationPosition> kAnnotationPositionNames{{"at_value", AnnotationPosition::atValue},
                                                                      {"above_bar", AnnotationPosition::aboveBar},
                                                                      {"below_bar", AnnotationPosition::belowBar}};
inline const OptionNames<AnnotationShape> kAnnotationShapeNames{{"arrow_up", AnnotationShape::arrowUp},
                                                                {"arrow_down", AnnotationShape::arrowDown},
                                                                {"circle", AnnotationShape::circle},
                                                                {"square", AnnotationShape::square},
                                                                {"none", AnnotationShape::none}};

// The name of `value`; std::logic_error for a value the table lacks.
template <class Enum>
std::string utils_optionName(const OptionNames<Enum>& names, Enum value) {
    for (const auto& [name, named] : names) {
        if (named == value) {
            return name;
        }
    }
    throw std::logic_error("An option value has no name.");
}

}  // namespace kestrel
