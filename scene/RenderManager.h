// The scene of one grid cell: a stack of linked subplots sharing one x axis.
#pragma once

#include "scene/LinkedSubplot.h"
#include "scene/SharedXData.h"
#include "scene/WindowViewportObject.h"

#include <QOpenGLFunctions_3_3_Core>

#include <memory>
#include <vector>

class CentralOpenGlWidget;
class Configs;

class RenderManager {
public:
    RenderManager(CentralOpenGlWidget& widget, Configs& configs, QOpenGLFunctions_3_3_Core& gl);
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void paint();
    void addLinkedSubplot(double heightAsProportion);
    void resizeLinkedSubplots(std::vector<double> heights);
    void updateWindowSize(int width, int height);

    std::vector<std::unique_ptr<LinkedSubplot>>& linkedSubplots() { return m_linkedSubplots; }
    const std::vector<std::unique_ptr<LinkedSubplot>>& linkedSubplots() const { return m_linkedSubplots; }
    WindowViewportObject& viewport() { return m_viewport; }
    SharedXData& sharedXData() { return m_sharedXData; }

private:
    void recomputeBottoms();

    Configs& m_configs;
    QOpenGLFunctions_3_3_Core& m_gl;
    WindowViewportObject m_viewport;
    std::vector<std::unique_ptr<LinkedSubplot>> m_linkedSubplots;
    SharedXData m_sharedXData;
};
