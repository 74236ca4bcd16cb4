// An off-screen render target: colour with depth and stencil, multisampled when asked, and
// read back as an image. Made, bound and read with its context current.
#pragma once

#include "charts/shaders/GlObject.h"

#include <QImage>

#include <optional>

namespace kestrel {

class FramebufferObject {
public:
    // Throws std::runtime_error when the driver cannot make a complete target of that size.
    FramebufferObject(int width, int height, int samples);

    // Binds it as the target of draws.
    void bind() const;
    // What was drawn, resolved to one sample a pixel, rows top to bottom, 32-bit
    // premultiplied ARGB; leaves the target bound for drawing.
    QImage toImage() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    int samples() const { return m_samples; }

private:
    static void deleteFramebuffer(unsigned int name) { glDeleteFramebuffers(1, &name); }
    static void deleteRenderbuffer(unsigned int name) { glDeleteRenderbuffers(1, &name); }
    using Framebuffer = GlObject<deleteFramebuffer>;
    using Renderbuffer = GlObject<deleteRenderbuffer>;

    // A framebuffer with a colour and, when `depth`, a depth-stencil renderbuffer.
    struct Target {
        Target(int width, int height, int samples, bool depth);
        Framebuffer framebuffer;
        Renderbuffer color;
        std::optional<Renderbuffer> depthStencil;
    };

    int m_width;
    int m_height;
    int m_samples;
    Target m_draw;
    // Multisampled pixels are resolved into this before they are read.
    std::optional<Target> m_resolve;
};

}  // namespace kestrel
