/*
 * Forwards Qt's OpenGL widget callbacks to the hooks given at construction: initialize once the
 * context exists, resize in device pixels, then draw and overlays on each paint. Qt makes the
 * context current before these callbacks. Separately, it can hand out a callable that makes a
 * context of the same share group current without needing this widget.
 */
#include "widgets/WindowGlSurface.h"

#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QPainter>

#include <cmath>

namespace kestrel {

WindowGlSurface::WindowGlSurface(QWidget* parent, Hooks hooks) : QOpenGLWidget(parent), m_hooks(std::move(hooks)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

bool WindowGlSurface::isCurrent() const {
    // Before Qt creates the context both sides can be null, and comparing them alone would give
    // true.
    return context() != nullptr && QOpenGLContext::currentContext() == context();
}

std::function<std::shared_ptr<void>()> WindowGlSurface::groupCurrentLater() const {
    QOpenGLContext* global = QOpenGLContext::globalShareContext();
    if (global == nullptr || context() == nullptr || context()->shareGroup() != global->shareGroup()) {
        return {};  // a group of this window's alone ends with it
    }
    // The application's share context lives as long as the application; a context of its
    // group on a surface of its own stands in for the windows gone.
    return [] {
        struct Current {
            QOffscreenSurface surface;
            QOpenGLContext context;
        };
        // Looked up again and nothing captured, so the callable may outlive the widget.
        QOpenGLContext* share = QOpenGLContext::globalShareContext();
        // The context is released while its surface still exists; the last holder's reset triggers
        // this.
        std::shared_ptr<Current> current(new Current, [](Current* made) {
            made->context.doneCurrent();
            delete made;
        });
        current->surface.setFormat(share->format());
        current->surface.create();
        current->context.setFormat(share->format());
        current->context.setShareContext(share);
        if (!current->context.create() || !current->context.makeCurrent(&current->surface)) {
            return std::shared_ptr<void>();
        }
        return std::shared_ptr<void>(current);
    };
}

void WindowGlSurface::bindFrameTarget() { glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject()); }

void WindowGlSurface::initializeGL() { m_hooks.initialize(); }

void WindowGlSurface::resizeGL(int w, int h) {
    const double ratio = devicePixelRatioF();
    // Qt passes logical sizes: width 401 at ratio 1.5 gives 601.5, rounded to 602.
    m_hooks.resize(static_cast<int>(std::round(w * ratio)), static_cast<int>(std::round(h * ratio)));
}

void WindowGlSurface::paintGL() {
    m_hooks.draw();
    // Opened only after draw, so overlays land on top.
    QPainter painter(this);
    m_hooks.overlays(painter);
}

}  // namespace kestrel
