// Checks of the settings records the public calls take: whatever would fail or draw nonsense
// later is refused now with std::invalid_argument naming the field, before anything changes.
// The plot records come back in their internal form, colours resolved.
#pragma once

#include "config/BackendSettings.h"
#include "config/Settings.h"

namespace kestrel {

void utils_checkPlotterArgs(const PlotterArgs& args);

BackendLineSettings utils_checkedLineSettings(const LineSettings& settings);
BackendCandlestickSettings utils_checkedCandlestickSettings(const CandlestickSettings& settings);
BackendBarSettings utils_checkedBarSettings(const BarSettings& settings);
BackendScatterSettings utils_checkedScatterSettings(const ScatterSettings& settings);

// Titles and axis labels.
void utils_checkLabelSettings(const LabelSettingsBase& settings);
void utils_checkLegendSettings(const LegendSettings& settings);
void utils_checkLegendItem(const LegendItem& item);
void utils_checkCameraSettings(const CameraSettings& settings);
void utils_checkAxisSettings(const AxisSettings& settings);
void utils_checkCrosshairSettings(const CrosshairSettings& settings);
void utils_checkHoverValueSettings(const HoverValueSettings& settings);
void utils_checkDrawLineSettings(const DrawLineSettings& settings);
void utils_checkDrawnLine(const DrawnLine& line);

}  // namespace kestrel
