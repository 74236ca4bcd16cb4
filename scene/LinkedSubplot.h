// One horizontal band of a cell's stack: its plots, camera, axes and settings.
#pragma once

#include "charts/axes/AxesObject.h"
#include "charts/axes/AxisTickLabels.h"
#include "charts/axes/Legend.h"
#include "charts/plots/ScatterplotData.h"
#include "config/BackendSettings.h"
#include "scene/Camera.h"
#include "scene/JointPlotData.h"
#include "scene/SharedXData.h"

#include <QOpenGLFunctions_3_3_Core>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class Configs;
class RenderManager;
class WindowViewportObject;

using OptionalDates = std::optional<DatesRef>;
using LegendLabels = std::variant<std::vector<std::string>, std::vector<LegendItem>>;

class LinkedSubplot {
public:
    LinkedSubplot(RenderManager& renderManager, Configs& configs, BackendCameraSettings cameraSettings,
                  BackendAxisSettings xAxisSettings, BackendAxisSettings yAxisSettings, SharedXData& sharedXData,
                  QOpenGLFunctions_3_3_Core& gl, WindowViewportObject& viewport, double bottom, double height);
    LinkedSubplot(const LinkedSubplot&) = delete;
    LinkedSubplot& operator=(const LinkedSubplot&) = delete;

    void draw();
    bool hasPlots() const { return !m_jointPlotData.empty(); }

    void candlestick(const float* open, std::size_t openSize, const float* high, std::size_t highSize,
                     const float* low, std::size_t lowSize, const float* close, std::size_t closeSize,
                     OptionalDates dates, BackendCandlestickSettings settings);
    void line(const float* y, std::size_t count, OptionalDates dates, BackendLineSettings settings);
    void bar(const float* y, std::size_t count, OptionalDates dates, BackendBarSettings settings);
    void scatter(const ScatterX& x, const float* y, std::size_t count, BackendScatterSettings settings);
    void setupFirstPlot(int numDatapoints);
    void updateYAxisLimits();
    void setYLimits(std::optional<float> min, std::optional<float> max);
    void pinYAxis(bool pin);
    // Replaces the legend; string labels take the colours of the plots in order.
    void setLegend(const LegendLabels& labels, BackendLegendSettings settings);

    bool m_isDrawingLine = false;
    double m_bottomProportion;
    double m_heightProportion;
    RenderManager& m_renderManager;
    Configs& m_configs;
    BackendCameraSettings m_cameraSettings;
    BackendAxisSettings m_xAxisSettings;
    BackendAxisSettings m_yAxisSettings;
    SharedXData& m_sharedXData;
    QOpenGLFunctions_3_3_Core& m_gl;
    WindowViewportObject& m_viewport;
    JointPlotData m_jointPlotData;
    Camera m_camera;
    AxisTickLabels m_axisTickLabels;
    AxesObject m_axes;
    std::unique_ptr<Legend> m_legend;

private:
    // Shared tail of adding a plot: first-plot set-up (not for overlays), y fit, y limits.
    void plotAdded(std::unique_ptr<BasePlot> plot, bool isOverlay);
    void takeDates(const OptionalDates& dates);
};
