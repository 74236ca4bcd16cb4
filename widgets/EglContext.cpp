#include "widgets/EglContext.h"

#include <epoxy/gl.h>

#include <fmt/format.h>

#include <stdexcept>

namespace kestrel {

namespace {

[[noreturn]] void unavailable(const std::string& what) {
    throw std::runtime_error("No display is available and OpenGL cannot be rendered off-screen: " + what + ".");
}

// The surfaceless display, initialised once for the process: terminating it would end
// every context of the process at once, so it lives as long as the process.
EGLDisplay surfacelessDisplay() {
    static const EGLDisplay display = [] {
        // epoxy ends the process when a function has no provider: ask for the
        // extensions before calling through them.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base") ||
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            return EGL_NO_DISPLAY;
        }
        EGLDisplay found = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (found == EGL_NO_DISPLAY || !eglInitialize(found, nullptr, nullptr)) {
            return EGL_NO_DISPLAY;
        }
        return found;
    }();
    return display;
}

}  // namespace

EglContext::EglContext() : m_display(surfacelessDisplay()) {
    if (m_display == EGL_NO_DISPLAY) {
        unavailable("EGL with Mesa's surfaceless platform was not found (Debian packages libegl1 and libegl-mesa0)");
    }
    if (!epoxy_has_egl_extension(m_display, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(m_display, "EGL_KHR_no_config_context") || !eglBindAPI(EGL_OPENGL_API)) {
        unavailable("the EGL driver cannot make a desktop OpenGL context without a surface");
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (m_context == EGL_NO_CONTEXT) {
        unavailable(fmt::format("the driver gives no OpenGL 3.3 core context (EGL error 0x{:x})", eglGetError()));
    }
    makeCurrent();
    if (epoxy_gl_version() < 33) {
        const int version = epoxy_gl_version();
        doneCurrent();
        eglDestroyContext(m_display, m_context);
        unavailable(fmt::format("the driver gives OpenGL {}.{}, below 3.3", version / 10, version % 10));
    }
}

EglContext::~EglContext() {
    if (eglGetCurrentContext() == m_context) {
        doneCurrent();
    }
    eglDestroyContext(m_display, m_context);
}

void EglContext::makeCurrent() const {
    // Making the current context current again would flush its queued work for nothing.
    if (isCurrent()) {
        return;
    }
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        throw std::runtime_error(fmt::format("The off-screen OpenGL context cannot be made current (EGL error 0x{:x}).",
                                             eglGetError()));
    }
}

void EglContext::doneCurrent() const { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

}  // namespace kestrel
