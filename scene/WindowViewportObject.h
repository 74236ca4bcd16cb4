// Turns the widget's pixel size into GL viewports and axis transforms for one cell.
#pragma once

#include "scene/ViewportGeometry.h"
#include "scene/ViewportLayout.h"

#include <glm/mat4x4.hpp>

#include <epoxy/gl.h>
#include <QWidget>

#include <utility>

namespace kestrel {

class Configs;

class WindowViewportObject : public ViewportGeometry {
public:
    // `widget` is the cell's GL surface; its parent is the cell.
    WindowViewportObject(const Configs& configs, const QWidget& widget);
    WindowViewportObject(const WindowViewportObject&) = delete;
    WindowViewportObject& operator=(const WindowViewportObject&) = delete;

    void setWindowWidth(int width) { m_windowWidth = width; }
    void setWindowHeight(int height) { m_windowHeight = height; }
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }

    // Widens the y-axis margin to hold `devicePixels`; it never narrows, so the plot does
    // not jitter as labels change while the user pans.
    void fitYAxisMargin(double devicePixels);

    // Device pixels per logical pixel: the screen's, times the scale of a frame drawn larger
    // for an image file.
    double pixelRatio() const;
    void setRenderScale(int scale) { m_renderScale = scale; }
    double yMarginAsProportion() const;
    // The cell's share of its window's width and height.
    std::pair<double, double> cellShares() const;
    ViewportLayout layout() const override;

    // Each sets the viewport of one region (which clips everything drawn there: the core
    // profile has no wide lines or points to spill over) and returns its axis transform.
    glm::mat4 setForSharedXAxis();
    glm::mat4 setForLinkedSubplotYAxis(double bottom, double height);
    void setForLinkedSubplotPlot(double bottom, double height);

private:
    void setViewport(const ViewportRect& rect);

    const Configs& m_configs;
    const QWidget& m_widget;
    int m_windowWidth;
    int m_windowHeight;
    int m_yAxisMargin;  // logical pixels, at least the configured margin
    int m_renderScale = 1;
};

}  // namespace kestrel
