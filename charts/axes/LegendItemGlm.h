// One legend entry with its swatch colours resolved.
#pragma once

#include "config/Settings.h"

#include <glm/vec4.hpp>

#include <string>

namespace kestrel {

class BasePlot;

struct LegendItemGlm {
    std::string label;
    glm::vec4 leftColor{};
    glm::vec4 rightColor{};

    // Throws std::invalid_argument for a colour the RGBA expansion refuses (left first).
    explicit LegendItemGlm(const LegendItem& item);
    // The plot's swatch colours (a candlestick plot's run from its up to its down colour).
    LegendItemGlm(const std::string& label, const BasePlot& plot);
};

}  // namespace kestrel
