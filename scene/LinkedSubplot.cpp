#include "scene/LinkedSubplot.h"

#include "scene/WindowViewportObject.h"

LinkedSubplot::LinkedSubplot(RenderManager& renderManager, Configs& configs, BackendCameraSettings cameraSettings,
                             BackendAxisSettings xAxisSettings, BackendAxisSettings yAxisSettings,
                             QOpenGLFunctions_3_3_Core& gl, WindowViewportObject& viewport, double bottom,
                             double height)
    : m_bottomProportion(bottom),
      m_heightProportion(height),
      m_renderManager(renderManager),
      m_configs(configs),
      m_cameraSettings(cameraSettings),
      m_xAxisSettings(xAxisSettings),
      m_yAxisSettings(yAxisSettings),
      m_gl(gl),
      m_viewport(viewport) {
    // Short subplots get fewer y ticks.
    if (height <= 0.5) {
        m_yAxisSettings.minNumTicks = 4;
        m_yAxisSettings.maxNumTicks = 8;
    }
    if (height <= 0.25) {
        m_yAxisSettings.maxNumTicks = 6;
    }
}

bool LinkedSubplot::hasPlots() const { return false; }

void LinkedSubplot::draw() {
    m_viewport.setForLinkedSubplotYAxis(m_bottomProportion, m_heightProportion);
    m_viewport.setForLinkedSubplotPlot(m_bottomProportion, m_heightProportion);
}
