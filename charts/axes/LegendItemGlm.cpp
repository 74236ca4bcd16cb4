#include "charts/axes/LegendItemGlm.h"

#include "charts/plots/BasePlot.h"
#include "config/ColorUtils.h"
#include "config/FatalError.h"

LegendItemGlm::LegendItemGlm(const LegendItem& item)
    : label(item.label), leftColor(utils_rgbaFromVector(item.leftColor)), rightColor(utils_rgbaFromVector(item.rightColor)) {}

LegendItemGlm::LegendItemGlm(const std::string& text, const std::unique_ptr<BasePlot>& plot) : label(text) {
    if (const auto* one = dynamic_cast<const OneValuePlot*>(plot.get())) {
        leftColor = rightColor = one->getPlotColor();
    } else if (const auto* four = dynamic_cast<const FourValuePlot*>(plot.get())) {
        std::tie(leftColor, rightColor) = four->getPlotColor();
    } else {
        utils_exitWithMessage("CRITICAL ERROR: Plot type not recognised.");
    }
}
