/*
 * Feeds the widget's current size and the configured margins into ViewportLayout and applies the
 * resulting rectangles to GL. The layout is worked out anew at each call, so a changed option,
 * size or margin shows from the next call on. The viewport is state of the current GL context, so
 * a region has to be set just before it is drawn.
 */
#include "scene/WindowViewportObject.h"

#include "config/Configs.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

WindowViewportObject::WindowViewportObject(const Configs& configs, const QWidget& widget)
    : m_configs(configs),
      m_widget(widget),
      m_windowWidth(widget.width()),
      m_windowHeight(widget.height()),
      m_yAxisMargin(configs.plotOptions.widthMarginSize) {}

void WindowViewportObject::fitYAxisMargin(double devicePixels) {
    // Rounded up so the text still fits: 121 device pixels at a ratio of 2 are 60.5 logical ones
    // and make a margin of 61.
    m_yAxisMargin = std::max(m_yAxisMargin, static_cast<int>(std::ceil(devicePixels / pixelRatio())));
}

// With the render scale included, margins kept in logical pixels grow along with an enlarged
// frame.
double WindowViewportObject::pixelRatio() const { return m_widget.devicePixelRatioF() * m_renderScale; }

double WindowViewportObject::yMarginAsProportion() const {
    return static_cast<double>(m_configs.plotOptions.heightMarginSize) / m_widget.geometry().height();
}

std::pair<double, double> WindowViewportObject::cellShares() const {
    const QSize parentSize = m_widget.parentWidget()->geometry().size();
    return {static_cast<double>(m_widget.geometry().width()) / parentSize.width(),
            static_cast<double>(m_widget.geometry().height()) / parentSize.height()};
}

ViewportLayout WindowViewportObject::layout() const {
    const PlotOptions& options = m_configs.plotOptions;
    return {m_windowWidth, m_windowHeight, pixelRatio(), m_yAxisMargin, options.heightMarginSize, options.axisRight};
}

void WindowViewportObject::setViewport(const ViewportRect& rect) {
    glViewport(rect.x, rect.y, rect.width, rect.height);
}

glm::mat4 WindowViewportObject::setForSharedXAxis() {
    const ViewportLayout l = layout();
    setViewport(l.wholeWindow());
    return l.sharedXAxisMatrix();
}

glm::mat4 WindowViewportObject::setForLinkedSubplotYAxis(double bottom, double height) {
    const ViewportLayout l = layout();
    setViewport(l.linkedSubplotYAxisRect(bottom, height));
    return l.linkedSubplotYAxisMatrix();
}

void WindowViewportObject::setForLinkedSubplotPlot(double bottom, double height) {
    setViewport(layout().linkedSubplotPlotRect(bottom, height));
}

}  // namespace kestrel
