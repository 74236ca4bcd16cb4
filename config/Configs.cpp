#include "config/Configs.h"

#include "config/ColorUtils.h"

namespace {

glm::vec4 resolve(const std::optional<std::vector<float>>& color, glm::vec4 fallback) {
    return color ? utils_rgbaFromVector(*color) : fallback;
}

}  // namespace

Configs::Configs(PlotOptions options) : plotOptions(options) {
    backgroundColor = activeTable().backgroundColor;
    renderColorMode();
    crosshairSettings = convertToCrosshairSettings(CrosshairSettings{});
    drawLineSettings = convertToBackendDrawLineSettings(DrawLineSettings{});
    hoverValueSettings = convertBackendHoverValueSettings(HoverValueSettings{});
    xAxisSettings = convertToBackendAxisSettings(XAxisSettings{});
    yAxisSettings = convertToBackendAxisSettings(YAxisSettings{});
}

const ColorModeDefaults& Configs::activeTable() const {
    if (plotOptions.colorMode != ColorMode::light) {
        return darkModeDefaults;
    }
    return lightModeDefaults;
}

void Configs::renderColorMode() {
    const ColorModeDefaults& table = activeTable();
    backgroundColor = table.backgroundColor;
    for (BackendAxisSettings* axis : {&xAxisSettings, &yAxisSettings}) {
        axis->axisColor = table.axisColor;
        axis->fontColor = table.fontColor;
        axis->gridlineColor = table.gridlineColor;
    }
}

BackendCrosshairSettings Configs::convertToCrosshairSettings(CrosshairSettings s) const {
    const ColorModeDefaults& table = activeTable();
    BackendCrosshairSettings out;
    out.on = s.on;
    out.font = s.font;
    out.fontSize = s.fontSize;
    out.linewidth = s.linewidth;
    out.lineColor = resolve(s.lineColor, table.fontColor);
    out.backgroundColor = resolve(s.backgroundColor, table.backgroundColor);
    out.fontColor = resolve(s.fontColor, table.fontColor);
    return out;
}

BackendDrawLineSettings Configs::convertToBackendDrawLineSettings(DrawLineSettings s) const {
    BackendDrawLineSettings out;
    out.linewidth = s.linewidth;
    out.color = resolve(s.color, activeTable().fontColor);
    return out;
}

BackendHoverValueSettings Configs::convertBackendHoverValueSettings(HoverValueSettings s) const {
    const ColorModeDefaults& table = activeTable();
    BackendHoverValueSettings out;
    out.displayMode = s.displayMode;
    out.font = s.font;
    out.fontSize = s.fontSize;
    out.backgroundColor = resolve(s.backgroundColor, table.backgroundColor);
    out.borderColor = resolve(s.borderColor, table.fontColor);
    out.fontColor = resolve(s.fontColor, table.fontColor);
    return out;
}

BackendAxisSettings Configs::convertToBackendAxisSettings(AxisSettings s) const {
    const ColorModeDefaults& table = activeTable();
    BackendAxisSettings out;
    out.minNumTicks = s.minNumTicks;
    out.maxNumTicks = s.maxNumTicks;
    out.initNumTicks = s.initNumTicks;
    out.showTicks = s.showTicks;
    out.tickLinewidth = s.tickLinewidth;
    out.tickSize = s.tickSize;
    out.showGridline = s.showGridline;
    out.gridlineWidth = s.gridlineWidth;
    out.axisLinewidth = s.axisLinewidth;
    out.tickLabelDecimalPlaces = s.tickLabelDecimalPlaces;
    out.gridlineColor = resolve(s.gridlineColor, table.gridlineColor);
    out.axisColor = resolve(s.axisColor, table.axisColor);
    out.fontColor = resolve(s.fontColor, table.fontColor);
    return out;
}

BackendLegendSettings Configs::convertBackendLegendSettings(LegendSettings s) const {
    BackendLegendSettings out;
    out.legendSizeScalar = s.legendSizeScalar;
    out.xBoxPad = s.xBoxPad;
    out.yBoxPad = s.yBoxPad;
    out.lineWidth = s.lineWidth;
    out.lineHeight = s.lineHeight;
    out.xLinePadLeft = s.xLinePadLeft;
    out.xLinePadRight = s.xLinePadRight;
    out.xTextPadRight = s.xTextPadRight;
    out.yInterItemPad = s.yInterItemPad;
    out.yItemPad = s.yItemPad;
    out.font = s.font;
    out.fontSize = s.fontSize;
    out.boxColor = utils_rgbaFromVector(s.boxColor);
    out.fontColor = resolve(s.fontColor, activeTable().fontColor);
    return out;
}
