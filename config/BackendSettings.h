// Internal forms of the public settings records: every colour resolved to RGBA.
#pragma once

#include "config/Settings.h"

#include <glm/vec4.hpp>

#include <limits>
#include <optional>

enum YAxisMode { pinned = 0, unpinned = 1, fixedLimits = 2 };

struct BackendCameraSettings {
    double keyZoomSpeed = 2.5;
    double mouseZoomSpeed = 0.012;
    double keyPanSpeed = 0.35;
    double mousePanSpeed = 0.7;
    double wheelSpeed = 0.002;
    bool lockMostRecentDate = false;
    bool fixZoomAtEdge = false;
    int yAxisMode = YAxisMode::pinned;
    double yMinLimit = std::numeric_limits<double>::quiet_NaN();
    double yMaxLimit = std::numeric_limits<double>::quiet_NaN();

    // Overwrites the seven public fields; the y mode and its limits stay.
    void apply(const CameraSettings& s);
};

struct BackendCrosshairSettings {
    bool on = true;
    Font font = Font::arial;
    int fontSize = 10;
    double linewidth = 1.0;
    glm::vec4 backgroundColor{};
    glm::vec4 fontColor{};
    glm::vec4 lineColor{};
};

struct BackendHoverValueSettings {
    DisplayMode displayMode = DisplayMode::alwaysShow;
    Font font = Font::arial;
    int fontSize = 10;
    glm::vec4 fontColor{};
    glm::vec4 backgroundColor{};
    glm::vec4 borderColor{};
};

struct BackendDrawLineSettings {
    double linewidth = 0.25;
    glm::vec4 color{};
};

struct BackendAxisSettings {
    int minNumTicks = 6;
    int maxNumTicks = 12;
    int initNumTicks = 8;
    bool showTicks = true;
    float tickLinewidth = 1.0f;
    float tickSize = 0.025f;
    bool showGridline = true;
    float gridlineWidth = 0.4f;
    float axisLinewidth = 1.0f;
    std::optional<int> tickLabelDecimalPlaces;
    glm::vec4 gridlineColor{};
    glm::vec4 axisColor{};
    glm::vec4 fontColor{};
};

struct BackendLegendSettings {
    float legendSizeScalar = 1.0f;
    float xBoxPad = 10.0f;
    float yBoxPad = 2.0f;
    float lineWidth = 35.0f;
    float lineHeight = 7.5f;
    float xLinePadLeft = 5.0f;
    float xLinePadRight = 5.0f;
    float xTextPadRight = 2.0f;
    float yInterItemPad = 5.0f;
    float yItemPad = 2.0f;
    Font font = Font::arial;
    int fontSize = 15;
    glm::vec4 fontColor{};
    glm::vec4 boxColor{};
};

struct BackendCandlestickSettings {
    double candleWidthRatio = 0.75;
    double capWidthRatio = 0.5;
    glm::vec4 upColor{};
    glm::vec4 downColor{};
    CandlestickMode mode = CandlestickMode::full;
    double lineModeLinewidth = 1.0;
    double lineModeMiterLimit = 3.0;
    bool lineModeBasicLine = false;

    BackendCandlestickSettings() = default;
    explicit BackendCandlestickSettings(const CandlestickSettings& s);
};

struct BackendLineSettings {
    glm::vec4 color{};
    double width = 0.5;
    double miterLimit = 3.0;
    bool basicLine = false;
};

struct BackendBarSettings {
    glm::vec4 color{};
    double widthRatio = 0.75;
    std::optional<float> minValue;
};

struct BackendScatterSettings {
    ScatterShape shape = ScatterShape::cross;
    glm::vec4 color{};
    bool fixedSize = true;
    double markerSizeFixed = 0.025;
    double markerSizeFree = 10.0;
};
