#include "widgets/EglContext.h"

#include <epoxy/gl.h>

#include <fmt/format.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace kestrel {

namespace {

[[noreturn]] void unavailable(const std::string& what) {
    throw std::runtime_error("No display is available and OpenGL cannot be rendered off-screen: " + what + ".");
}

// The display every off-screen context of the process shares, initialised by the first
// context and terminated with the last, so that a fork()ed child of a process with no chart
// left starts from nothing. A child whose parent still had one cannot use it (the driver's
// threads stay in the parent): it opens the display of another platform (Mesa's software
// device) once, and abandons what it inherited.
enum DisplayPlatform { surfaceless = 0, softwareDevice = 1, platformCount = 2 };

struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    DisplayPlatform platform = surfaceless;
    int contexts = 0;
    pid_t pid = 0;
};

std::mutex g_displayMutex;
SharedDisplay g_display;
// Platforms whose display a parent process left initialised: unusable here.
unsigned g_inheritedPlatforms = 0;

EGLDisplay openDisplay(DisplayPlatform platform) {
    // epoxy ends the process when a function has no provider: ask for the extensions
    // before calling through them.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) {
        return EGL_NO_DISPLAY;
    }
    EGLDisplay found = EGL_NO_DISPLAY;
    if (platform == surfaceless) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            return EGL_NO_DISPLAY;
        }
        found = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    } else {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
            !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device")) {
            return EGL_NO_DISPLAY;
        }
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        eglQueryDevicesEXT(16, devices, &count);
        for (EGLint i = 0; i < count && found == EGL_NO_DISPLAY; ++i) {
            const char* extensions = eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS);
            if (extensions != nullptr && std::strstr(extensions, "EGL_MESA_device_software") != nullptr) {
                found = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
            }
        }
    }
    if (found == EGL_NO_DISPLAY || !eglInitialize(found, nullptr, nullptr)) {
        return EGL_NO_DISPLAY;
    }
    return found;
}

// In a forked child, GLVND's GLX library, loaded by epoxy the first time it looks up a GL
// function, forgets the EGL context current on the thread; loaded before any is current,
// it leaves them be.
void loadGlxBeforeContexts() {
    static void* const library = [] {
        void* gl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
        if (gl != nullptr) {
            if (auto* current = reinterpret_cast<void* (*)()>(dlsym(gl, "glXGetCurrentContext"))) {
                current();
            }
        }
        return gl;
    }();
    static_cast<void>(library);
}

EGLDisplay acquireDisplay() {
    const std::lock_guard<std::mutex> lock(g_displayMutex);
    if (g_display.display != EGL_NO_DISPLAY && g_display.pid != getpid()) {
        g_inheritedPlatforms |= 1u << g_display.platform;
        g_display = {};
    }
    if (g_inheritedPlatforms != 0) {
        loadGlxBeforeContexts();
    }
    for (int platform = surfaceless; platform < platformCount && g_display.display == EGL_NO_DISPLAY; ++platform) {
        if ((g_inheritedPlatforms & (1u << platform)) == 0) {
            g_display.display = openDisplay(static_cast<DisplayPlatform>(platform));
            g_display.platform = static_cast<DisplayPlatform>(platform);
            g_display.pid = getpid();
        }
    }
    if (g_display.display != EGL_NO_DISPLAY) {
        ++g_display.contexts;
    }
    return g_display.display;
}

void releaseDisplay() {
    const std::lock_guard<std::mutex> lock(g_displayMutex);
    if (g_display.pid == getpid() && --g_display.contexts == 0) {
        eglTerminate(g_display.display);
        eglReleaseThread();
        g_display = {};
    }
}

}  // namespace

EglContext::EglContext() : m_display(acquireDisplay()) {
    if (m_display == EGL_NO_DISPLAY) {
        unavailable(g_inheritedPlatforms != 0
                        ? "the off-screen displays this process could use were left in use by the processes that "
                          "fork()ed it"
                        : "EGL with Mesa's surfaceless platform was not found (Debian packages libegl1 and "
                          "libegl-mesa0)");
    }
    // Every way out below but the last gives the display back.
    struct Release {
        bool armed = true;
        ~Release() {
            if (armed) {
                releaseDisplay();
            }
        }
    } release;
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
    release.armed = false;
}

EglContext::~EglContext() {
    if (m_pid == getpid() && eglGetCurrentContext() == m_context) {
        doneCurrent();
    }
    // A context of the process that fork()ed this one is not this process' to end.
    if (m_pid == getpid()) {
        eglDestroyContext(m_display, m_context);
        releaseDisplay();
    }
}

std::shared_ptr<EglContext> EglContext::shared() {
    // The GUI thread's alone; a fork()ed child's parent's context is not the child's.
    static std::weak_ptr<EglContext> held;
    static pid_t heldIn = 0;
    std::shared_ptr<EglContext> context = heldIn == getpid() ? held.lock() : nullptr;
    if (!context) {
        context = std::make_shared<EglContext>();
        held = context;
        heldIn = getpid();
    }
    return context;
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
