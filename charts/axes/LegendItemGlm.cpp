/*
 * Builds a legend entry's label and pair of swatch colours, either by expanding the colour vectors
 * in the settings or by asking the plot.
 */
#include "charts/axes/LegendItemGlm.h"

#include "charts/plots/BasePlot.h"
#include "config/ColorUtils.h"

namespace kestrel {

LegendItemGlm::LegendItemGlm(const LegendItem& item)
    : label(item.label), leftColor(utils_rgbaFromVector(item.leftColor)), rightColor(utils_rgbaFromVector(item.rightColor)) {}

LegendItemGlm::LegendItemGlm(const std::string& text, const BasePlot& plot) : label(text) {
    std::tie(leftColor, rightColor) = plot.legendColors();
}

}  // namespace kestrel
