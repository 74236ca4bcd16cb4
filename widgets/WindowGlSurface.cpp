#include "widgets/WindowGlSurface.h"

#include <QOpenGLContext>
#include <QPainter>

#include <cmath>

namespace kestrel {

WindowGlSurface::WindowGlSurface(QWidget* parent, Hooks hooks) : QOpenGLWidget(parent), m_hooks(std::move(hooks)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

bool WindowGlSurface::isCurrent() const {
    return context() != nullptr && QOpenGLContext::currentContext() == context();
}

void WindowGlSurface::bindFrameTarget() { glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject()); }

void WindowGlSurface::initializeGL() { m_hooks.initialize(); }

void WindowGlSurface::resizeGL(int w, int h) {
    const double ratio = devicePixelRatioF();
    m_hooks.resize(static_cast<int>(std::round(w * ratio)), static_cast<int>(std::round(h * ratio)));
}

void WindowGlSurface::paintGL() {
    m_hooks.draw();
    QPainter painter(this);
    m_hooks.overlays(painter);
}

}  // namespace kestrel
