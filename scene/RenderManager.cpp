#include "scene/RenderManager.h"

#include "config/Configs.h"

int qInitResources_resources();

RenderManager::RenderManager(CentralOpenGlWidget& widget, Configs& configs, QOpenGLFunctions_3_3_Core& gl)
    : m_configs(configs), m_gl(gl), m_viewport(configs, widget, gl) {
    qInitResources_resources();
    m_linkedSubplots.push_back(std::make_unique<LinkedSubplot>(*this, configs, configs.cameraSettings,
                                                               configs.xAxisSettings, configs.yAxisSettings, m_sharedXData, gl,
                                                               m_viewport, 0.0, 1.0));
    m_gl.glDisable(GL_CULL_FACE);
    m_gl.glDisable(GL_DEPTH_TEST);
}

void RenderManager::paint() {
    const glm::vec4& background = m_configs.backgroundColor;
    m_gl.glClearColor(background.r, background.g, background.b, background.a);
    m_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_linkedSubplots.front()->hasPlots()) {
        return;
    }
    glm::mat4 xAxis = m_viewport.setForSharedXAxis();
    AxesObject& sharedAxes = m_linkedSubplots.front()->m_axes;
    sharedAxes.drawAxes(xAxis, "x");
    sharedAxes.drawXAxesAndTicks(xAxis);
    for (auto& subplot : m_linkedSubplots) {
        subplot->draw();
    }
    m_viewport.setForSharedXAxis();
}

void RenderManager::addLinkedSubplot(double heightAsProportion) {
    m_linkedSubplots.front()->m_heightProportion -= heightAsProportion;
    const LinkedSubplot& last = *m_linkedSubplots.back();
    m_linkedSubplots.push_back(std::make_unique<LinkedSubplot>(*this, m_configs, last.m_cameraSettings,
                                                               last.m_xAxisSettings, last.m_yAxisSettings, m_sharedXData, m_gl,
                                                               m_viewport, 0.0, heightAsProportion));
    recomputeBottoms();
}

void RenderManager::resizeLinkedSubplots(std::vector<double> heights) {
    for (size_t i = 0; i < m_linkedSubplots.size(); ++i) {
        m_linkedSubplots[i]->m_heightProportion = heights[i];
    }
    recomputeBottoms();
}

void RenderManager::recomputeBottoms() {
    double sum = 0.0;
    for (auto it = m_linkedSubplots.rbegin(); it != m_linkedSubplots.rend(); ++it) {
        (*it)->m_bottomProportion = sum;
        sum += (*it)->m_heightProportion;
    }
}

void RenderManager::updateWindowSize(int width, int height) {
    m_viewport.setWindowWidth(width);
    m_viewport.setWindowHeight(height);
}
