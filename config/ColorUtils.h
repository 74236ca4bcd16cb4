// Colour conversions shared by the settings conversions and the widgets.
#pragma once

#include <glm/vec4.hpp>

#include <QString>

#include <vector>

// Fills r, g, b, a from the left (missing r, g, b are 0, a missing a is 1).
// Throws std::invalid_argument when an entry is outside [0, 1] (checked first) or
// when the vector does not hold 1 to 4 entries.
glm::vec4 utils_rgbaFromVector(const std::vector<float>& color);

// "background-color: rgba(r, g, b, a);" with every component scaled by 255.
QString utils_glmBackgroundColorToQtStylesheet(glm::vec4 color);
