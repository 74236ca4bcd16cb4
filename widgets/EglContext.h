// An OpenGL 3.3 core context with no window system: EGL on Mesa's surfaceless platform (or
// its software device in a fork()ed child), drawing only into framebuffer objects. Used where Qt has no OpenGL (no display server,
// or the host chose Qt's offscreen platform).
#pragma once

#include <epoxy/egl.h>

#include <unistd.h>

#include <memory>

#include <string>

namespace kestrel {

class EglContext {
public:
    // Throws std::runtime_error naming what is missing: EGL, its surfaceless platform, or
    // an OpenGL 3.3 core context.
    EglContext();
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // The process' context that every off-screen cell draws with, each into its own target:
    // one context's driver state (compiled shader variants above all) serves every chart.
    // Made when none lives; it ends with its last holder.
    static std::shared_ptr<EglContext> shared();

    void makeCurrent() const;
    void doneCurrent() const;
    bool isCurrent() const { return eglGetCurrentContext() == m_context; }

private:
    EGLDisplay m_display;
    EGLContext m_context = EGL_NO_CONTEXT;
    pid_t m_pid = getpid();
};

}  // namespace kestrel
