// Checks of the settings records the public calls take: whatever would fail or draw nonsense
// later is refused now with std::invalid_argument naming the field, before anything changes.
// A plot kind's record is checked by its renderer's settings form, before it is made.
#pragma once

#include "config/BackendSettings.h"
#include "config/Settings.h"

namespace kestrel {

void utils_checkPlotterArgs(const PlotterArgs& args);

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
