#include "widgets/HeadlessGlSurface.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrel {

HeadlessGlSurface::HeadlessGlSurface(const QWidget& widget, Hooks hooks, int samples)
    : m_widget(widget), m_hooks(std::move(hooks)), m_samples(samples) {}

HeadlessGlSurface::~HeadlessGlSurface() {
    if (m_context) {
        // The target's GL names go with the context current.
        m_context->makeCurrent();
        m_target.reset();
    }
}

void HeadlessGlSurface::makeCurrent() {
    if (m_context) {
        m_context->makeCurrent();
    } else {
        m_context = std::make_unique<EglContext>();
        m_hooks.initialize();
    }
    fitTargetToWidget();
}

void HeadlessGlSurface::fitTargetToWidget() {
    const double ratio = m_widget.devicePixelRatioF();
    // A widget not laid out yet may have no area; GL needs at least a pixel.
    const int width = std::max(1, static_cast<int>(std::round(m_widget.width() * ratio)));
    const int height = std::max(1, static_cast<int>(std::round(m_widget.height() * ratio)));
    if (!m_target || m_target->width() != width || m_target->height() != height) {
        m_target.reset();
        m_target.emplace(width, height, m_samples);
        m_hooks.resize(width, height);
    }
}

void HeadlessGlSurface::doneCurrent() {
    if (m_context) {
        m_context->doneCurrent();
    }
}

bool HeadlessGlSurface::isCurrent() const { return m_context && m_context->isCurrent(); }

QImage HeadlessGlSurface::grabFrame() {
    makeCurrent();
    m_target->bind();
    m_hooks.draw();
    QImage frame = m_target->toImage();
    frame.setDevicePixelRatio(m_widget.devicePixelRatioF());
    QPainter painter(&frame);
    m_hooks.overlays(painter);
    return frame;
}

void HeadlessGlSurface::bindFrameTarget() {
    if (m_target) {
        m_target->bind();
    }
}

}  // namespace kestrel
