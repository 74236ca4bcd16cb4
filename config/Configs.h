// Settings holder of a plotter; each grid cell keeps its own copy.
#pragma once

#include "config/BackendSettings.h"
#include "config/ColorModeDefaults.h"
#include "config/InputBindings.h"
#include "config/PlotOptions.h"

#include <vector>

namespace kestrel {

class Configs {
public:
    explicit Configs(PlotOptions options);

    // Applies the active colour table to the background and to both axes.
    void applyColorMode();

    BackendCrosshairSettings convertToCrosshairSettings(CrosshairSettings settings) const;
    BackendDrawLineSettings convertToBackendDrawLineSettings(DrawLineSettings settings) const;
    BackendHoverValueSettings convertBackendHoverValueSettings(HoverValueSettings settings) const;
    BackendAxisSettings convertToBackendAxisSettings(AxisSettings settings) const;
    BackendLegendSettings convertBackendLegendSettings(LegendSettings settings) const;
    // Checked: std::invalid_argument naming the field for a colour, size or option out of range.
    BackendAnnotationSettings convertBackendAnnotationSettings(AnnotationSettings settings) const;
    // The colour mode's text colour at `opacity`, unless `color` is given (checked).
    glm::vec4 colorOrText(const std::optional<std::vector<float>>& color, float opacity) const;

    BackendCrosshairSettings crosshairSettings;
    BackendDrawLineSettings drawLineSettings;
    BackendHoverValueSettings hoverValueSettings;
    BackendAxisSettings xAxisSettings;
    BackendAxisSettings yAxisSettings;
    BackendCameraSettings cameraSettings;
    PlotOptions plotOptions;
    glm::vec4 backgroundColor{};
    InputBindings inputBindings;

private:
    const ColorModeDefaults& activeTable() const;
};

}  // namespace kestrel
