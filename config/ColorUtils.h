// Colour conversions shared by the settings conversions and the widgets.
#pragma once

#include <glm/vec4.hpp>

#include <QString>

#include <vector>

namespace kestrel {

// The two wordings of a refused colour: that of the RGBA expansion (range checked before
// size) and that of the plotting and settings operations (size checked before range).
enum class ColorMessages { expansion, operation };

// Fills r, g, b, a from the left (missing r, g, b are 0, a missing a is 1). Throws
// std::invalid_argument, worded as `messages` says, when the vector does not hold 1 to 4
// entries or an entry is outside [0, 1] (NaN included).
glm::vec4 utils_rgbaFromVector(const std::vector<float>& color, ColorMessages messages = ColorMessages::expansion);

// White or near-black, whichever reads better (by WCAG contrast) on `box` laid over
// `background` at its own alpha.
glm::vec4 utils_readableTextOn(glm::vec4 box, glm::vec4 background);
// The WCAG contrast ratio of two opaque colours, 1 to 21.
double utils_contrastRatio(glm::vec4 a, glm::vec4 b);

// "background-color: rgba(r, g, b, a);" with every component scaled by 255.
QString utils_glmBackgroundColorToQtStylesheet(glm::vec4 color);

}  // namespace kestrel
