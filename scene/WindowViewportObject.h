// Turns the widget's pixel size into GL viewports and axis transforms for one cell.
#pragma once

#include "scene/ViewportGeometry.h"
#include "scene/ViewportLayout.h"

#include <glm/mat4x4.hpp>

#include <QOpenGLFunctions_3_3_Core>

#include <utility>

class CentralOpenGlWidget;
class Configs;

class WindowViewportObject : public ViewportGeometry {
public:
    WindowViewportObject(Configs& configs, CentralOpenGlWidget& widget, QOpenGLFunctions_3_3_Core& gl);
    WindowViewportObject(const WindowViewportObject&) = delete;
    WindowViewportObject& operator=(const WindowViewportObject&) = delete;

    void setWindowWidth(int width) { m_windowWidth = width; }
    void setWindowHeight(int height) { m_windowHeight = height; }
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }

    double pixelRatio() const;
    double yMarginAsProportion() const;
    std::pair<double, double> subplotSizePercent() const;
    ViewportLayout layout() const override;

    glm::mat4 setForSharedXAxis();
    glm::mat4 setForLinkedSubplotYAxis(double bottom, double height);
    void setForLinkedSubplotPlot(double bottom, double height);

private:
    void setViewportAndScissor(const ViewportRect& rect);

    Configs& m_configs;
    CentralOpenGlWidget& m_widget;
    QOpenGLFunctions_3_3_Core& m_gl;
    int m_windowWidth;
    int m_windowHeight;
};
