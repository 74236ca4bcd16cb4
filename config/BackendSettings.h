// Internal forms of the public settings records: each keeps the record as given in
// `options` and adds its colours resolved to RGBA, so a field is defined (and defaulted)
// once, in the public record. Each plot kind's form is defined with its renderer.
#pragma once

#include "config/ColorUtils.h"
#include "config/Settings.h"

#include <glm/vec4.hpp>

#include <limits>

namespace kestrel {

enum YAxisMode { pinned = 0, unpinned = 1, fixedLimits = 2 };

struct BackendCameraSettings {
    CameraSettings options;
    int yAxisMode = YAxisMode::pinned;
    YScale yScale = YScale::linear;  // the y view and its limits are in this scale's units
    double yMinLimit = std::numeric_limits<double>::quiet_NaN();
    double yMaxLimit = std::numeric_limits<double>::quiet_NaN();
};

struct BackendCrosshairSettings {
    CrosshairSettings options;
    glm::vec4 backgroundColor{};
    glm::vec4 fontColor{};
    glm::vec4 lineColor{};
};

struct BackendHoverValueSettings {
    HoverValueSettings options;
    glm::vec4 fontColor{};
    glm::vec4 backgroundColor{};
    glm::vec4 borderColor{};
};

struct BackendDrawLineSettings {
    DrawLineSettings options;
    glm::vec4 color{};
};

struct BackendAxisSettings {
    AxisSettings options;
    glm::vec4 gridlineColor{};
    glm::vec4 axisColor{};
    glm::vec4 fontColor{};
};

struct BackendLegendSettings {
    LegendSettings options;
    glm::vec4 fontColor{};
    glm::vec4 boxColor{};
};

struct BackendAnnotationSettings {
    AnnotationSettings options;
    glm::vec4 color{};
    glm::vec4 textColor{};
    std::optional<glm::vec4> backgroundColor;
};

// The shape's name: the one check of a scatter shape, std::invalid_argument for a value that
// names none.
std::string utils_scatterShapeEnumToStr(ScatterShape shape);

}  // namespace kestrel
