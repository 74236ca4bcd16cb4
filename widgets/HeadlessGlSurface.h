// The surface of a cell where no window system can be had: an off-screen EGL context of
// its own drawing into a framebuffer object the size of the cell's widget. Frames are
// drawn only when grabbed; the context is made the first time it is needed.
#pragma once

#include <epoxy/gl.h>

#include "charts/shaders/FramebufferObject.h"
#include "widgets/EglContext.h"
#include "widgets/GlSurface.h"

#include <QTimer>

#include <memory>
#include <optional>

class QWidget;

namespace kestrel {

class HeadlessGlSurface : public GlSurface {
public:
    // `widget` gives the frame's size; `samples` per pixel as the window's widgets have.
    HeadlessGlSurface(const QWidget& widget, Hooks hooks, int samples);
    ~HeadlessGlSurface() override;

    void makeCurrent() override;
    void doneCurrent() override;
    bool isCurrent() const override;
    QImage grabFrame() override;
    void bindFrameTarget() override;
    void requestFrame() override {}
    int samples() const override { return m_samples; }
    const void* shareGroup() const override { return m_context.get(); }
    std::function<std::shared_ptr<void>()> groupCurrentLater() const override;

private:
    // (Re)makes the target when the widget's size in device pixels has changed.
    void fitTargetToWidget();

    const QWidget& m_widget;
    Hooks m_hooks;
    int m_samples;
    // The process' off-screen context, which every headless cell draws with: "current" is
    // the context current with this cell's target the one to draw into.
    std::shared_ptr<EglContext> m_context;
    bool m_initialized = false;
    std::optional<FramebufferObject> m_target;
    // A chart nobody captures for a while gives its target's memory back; the next capture
    // makes it again (every frame is drawn whole).
    QTimer m_idle;
};

}  // namespace kestrel
