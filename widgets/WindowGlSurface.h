// The surface of a cell shown in a window: Qt's OpenGL widget covering the cell's widget.
// Input passes through it to the cell's widget underneath.
#pragma once

#include <epoxy/gl.h>

#include "widgets/GlSurface.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

namespace kestrel {

class WindowGlSurface : public QOpenGLWidget, public GlSurface {
    Q_OBJECT

public:
    WindowGlSurface(QWidget* parent, Hooks hooks);

    void makeCurrent() override { QOpenGLWidget::makeCurrent(); }
    void doneCurrent() override { QOpenGLWidget::doneCurrent(); }
    bool isCurrent() const override;
    QImage grabFrame() override { return grabFramebuffer(); }
    void bindFrameTarget() override;
    void requestFrame() override { update(); }
    int samples() const override { return format().samples(); }
    const void* shareGroup() const override { return context()->shareGroup(); }
    std::function<std::shared_ptr<void>()> groupCurrentLater() const override;

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    Hooks m_hooks;
};

}  // namespace kestrel
