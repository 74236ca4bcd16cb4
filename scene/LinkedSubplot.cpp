#include "scene/LinkedSubplot.h"

#include "charts/plots/BarPlot.h"
#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/LinePlot.h"
#include "charts/plots/ScatterPlot.h"
#include "scene/WindowViewportObject.h"

#include <limits>

LinkedSubplot::LinkedSubplot(RenderManager& renderManager, Configs& configs, BackendCameraSettings cameraSettings,
                             BackendAxisSettings xAxisSettings, BackendAxisSettings yAxisSettings,
                             SharedXData& sharedXData, QOpenGLFunctions_3_3_Core& gl, WindowViewportObject& viewport,
                             double bottom, double height)
    : m_bottomProportion(bottom),
      m_heightProportion(height),
      m_renderManager(renderManager),
      m_configs(configs),
      m_cameraSettings(cameraSettings),
      m_xAxisSettings(xAxisSettings),
      m_yAxisSettings(yAxisSettings),
      m_sharedXData(sharedXData),
      m_gl(gl),
      m_viewport(viewport),
      m_camera(configs, m_cameraSettings, m_heightProportion, viewport, m_jointPlotData, sharedXData),
      m_axisTickLabels(configs, *this, gl),
      m_axes(configs, sharedXData, *this, gl) {
    // Short subplots get fewer y ticks.
    if (height <= 0.5) {
        m_yAxisSettings.minNumTicks = 4;
        m_yAxisSettings.maxNumTicks = 8;
    }
    if (height <= 0.25) {
        m_yAxisSettings.maxNumTicks = 6;
    }
}

void LinkedSubplot::draw() {
    glm::mat4 projection = m_camera.getNDCMatrix();
    glm::mat4 yAxis = m_viewport.setForLinkedSubplotYAxis(m_bottomProportion, m_heightProportion);
    m_axes.drawAxes(yAxis, "y");
    // A subplot without plots has no view and no ticks yet: only its axis line.
    if (!hasPlots()) {
        return;
    }
    m_axes.drawYAxesAndTicks(yAxis, projection, m_heightProportion);
    m_viewport.setForLinkedSubplotPlot(m_bottomProportion, m_heightProportion);
    m_jointPlotData.draw(projection, m_camera);
    if (m_legend) {
        m_legend->draw(m_camera);
    }
}

void LinkedSubplot::takeDates(const OptionalDates& dates) {
    if (dates) {
        m_sharedXData.handleNewXDataVector(*dates);
    }
}

void LinkedSubplot::candlestick(const float* open, std::size_t openSize, const float* high, std::size_t highSize,
                                const float* low, std::size_t lowSize, const float* close, std::size_t closeSize,
                                OptionalDates dates, BackendCandlestickSettings settings) {
    takeDates(dates);
    plotAdded(std::make_unique<CandlestickPlot>(m_configs, *this, settings, m_gl, open, openSize, high, highSize, low,
                                                lowSize, close, closeSize),
              false);
}

void LinkedSubplot::line(const float* y, std::size_t count, OptionalDates dates, BackendLineSettings settings) {
    takeDates(dates);
    plotAdded(std::make_unique<LinePlot>(m_configs, settings, *this, m_gl, y, count), false);
}

void LinkedSubplot::bar(const float* y, std::size_t count, OptionalDates dates, BackendBarSettings settings) {
    takeDates(dates);
    plotAdded(std::make_unique<BarPlot>(m_configs, settings, m_gl, y, count), false);
}

void LinkedSubplot::scatter(const ScatterX& x, const float* y, std::size_t count, BackendScatterSettings settings) {
    plotAdded(std::make_unique<ScatterPlot>(settings, m_sharedXData, m_gl, x, y, count, *this), true);
}

void LinkedSubplot::plotAdded(std::unique_ptr<BasePlot> plot, bool isOverlay) {
    m_jointPlotData.addPlot(std::move(plot));
    if (!isOverlay && m_jointPlotData.plots().size() == 1) {
        setupFirstPlot(m_jointPlotData.getNumDatapoints());
    }
    m_camera.setYLimitsFromView();
    if (m_cameraSettings.yAxisMode == YAxisMode::unpinned) {
        updateYAxisLimits();
    }
}

void LinkedSubplot::setupFirstPlot(int numDatapoints) {
    m_camera.setupView();
    m_axes.initXTicks(numDatapoints);
    m_axes.initYTicks();
}

void LinkedSubplot::updateYAxisLimits() {
    const double min = m_jointPlotData.getDataMinY();
    const double max = m_jointPlotData.getDataMaxY();
    const double range = max - min;
    m_cameraSettings.yMinLimit = min - 0.05 * range;
    m_cameraSettings.yMaxLimit = max + 0.05 * range;
}

void LinkedSubplot::setYLimits(std::optional<float> min, std::optional<float> max) {
    m_cameraSettings.yAxisMode = YAxisMode::fixedLimits;
    if (min) {
        m_cameraSettings.yMinLimit = *min;
        m_camera.m_yMin = *min;
    } else {
        m_cameraSettings.yMinLimit = std::numeric_limits<double>::lowest();
    }
    if (max) {
        m_cameraSettings.yMaxLimit = *max;
        m_camera.m_yMax = *max;
    } else {
        m_cameraSettings.yMaxLimit = std::numeric_limits<double>::max();
    }
}

void LinkedSubplot::pinYAxis(bool pin) { m_cameraSettings.yAxisMode = pin ? YAxisMode::pinned : YAxisMode::unpinned; }

void LinkedSubplot::setLegend(const LegendLabels& labels, BackendLegendSettings settings) {
    std::vector<LegendItemGlm> items;
    if (const auto* explicitItems = std::get_if<std::vector<LegendItem>>(&labels)) {
        for (const LegendItem& item : *explicitItems) {
            items.emplace_back(item);
        }
    } else {
        const auto& texts = std::get<std::vector<std::string>>(labels);
        const auto& plots = m_jointPlotData.plots();
        for (std::size_t i = 0; i < plots.size() && i < texts.size(); ++i) {
            items.emplace_back(texts[i], plots[i]);
        }
    }
    m_legend = std::make_unique<Legend>(std::move(items), *this, m_configs, m_gl, settings);
}
