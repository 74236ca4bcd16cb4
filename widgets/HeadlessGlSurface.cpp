#include "widgets/HeadlessGlSurface.h"

#include <QPainter>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

// The cell whose target the shared context draws for now (the GUI thread's alone).
const HeadlessGlSurface* g_current = nullptr;
// How long a target outlives the last capture: a served chart draws far more often.
constexpr int kIdleMs = 500;

}  // namespace

HeadlessGlSurface::HeadlessGlSurface(const QWidget& widget, Hooks hooks, int samples)
    : m_widget(widget), m_hooks(std::move(hooks)), m_samples(samples) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    m_idle.callOnTimeout([this] {
        if (m_target && m_context) {
            // Its GL names go with the context current; no target is made for this.
            m_context->makeCurrent();
            g_current = this;
            m_target.reset();
            // glibc keeps freed pages for later allocations: these go back to the system.
            malloc_trim(0);
        }
    });
}

HeadlessGlSurface::~HeadlessGlSurface() {
    if (m_context) {
        // The target's GL names go with the context current.
        m_context->makeCurrent();
        m_target.reset();
    }
    if (g_current == this) {
        g_current = nullptr;
    }
}

void HeadlessGlSurface::makeCurrent() {
    if (!m_context) {
        m_context = EglContext::shared();
    }
    m_context->makeCurrent();
    g_current = this;
    if (!m_initialized) {
        m_initialized = true;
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
    if (m_context && g_current == this) {
        m_context->doneCurrent();
        g_current = nullptr;
    }
}

std::function<std::shared_ptr<void>()> HeadlessGlSurface::groupCurrentLater() const {
    if (!m_context) {
        return {};
    }
    // The process' off-screen context is the group: held, it lives on.
    return [context = m_context] {
        context->makeCurrent();
        return std::shared_ptr<void>(context.get(), [context](void*) { context->doneCurrent(); });
    };
}

bool HeadlessGlSurface::isCurrent() const { return g_current == this && m_context && m_context->isCurrent(); }

QImage HeadlessGlSurface::grabFrame() {
    makeCurrent();
    m_target->bind();
    m_hooks.draw();
    QImage frame = m_target->toImage();
    m_idle.start();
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
