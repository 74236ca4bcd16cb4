/*
 * Draws off screen into renderbuffers and hands the result back as a QImage. The constructor
 * checks both sides against the driver's limits, makes the draw target, and adds a single-sample
 * target only for a multisampled draw, whose pixels glReadPixels cannot read directly. toImage
 * goes through that second target when it exists. Everything here works on the context's current
 * bindings, so the constructor and toImage both end by binding the draw target again.
 */
#include "charts/shaders/FramebufferObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace kestrel {

namespace {

unsigned int newFramebuffer() {
    unsigned int name = 0;
    glGenFramebuffers(1, &name);
    return name;
}

unsigned int newRenderbuffer(int width, int height, int samples, unsigned int format) {
    unsigned int name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    // Zero samples takes plain storage, which is also how the resolve target gets pixels that can
    // be read.
    if (samples > 0) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    }
    return name;
}

}  // namespace

// Each name is held by a GlObject member, so a throw from the completeness check still deletes the
// ones already made.
FramebufferObject::Target::Target(int width, int height, int samples, bool depth)
    : framebuffer(newFramebuffer()), color(newRenderbuffer(width, height, samples, GL_RGBA8)) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.name());
    if (depth) {
        // Same size and sample count as the colour buffer: attachments that differ in samples
        // leave the framebuffer incomplete.
        depthStencil.emplace(newRenderbuffer(width, height, samples, GL_DEPTH24_STENCIL8));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil->name());
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error(fmt::format(
            "An off-screen target of {}x{} pixels with {} samples cannot be made (status 0x{:x}).", width, height,
            samples, status));
    }
}

namespace {

// The driver's largest render target side: a larger one would be made without storage, or
// drawn only in part through a clipped viewport.
int largestSide() {
    int renderbuffer = 0;
    int viewport[2] = {};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({renderbuffer, viewport[0], viewport[1]});
}

// Returns the side unchanged so that the check can sit in an initialiser list; width and height
// only fill the message.
int checkedSide(int side, int width, int height) {
    const int largest = largestSide();
    if (side > largest) {
        throw std::runtime_error(fmt::format("An image of {}x{} pixels is larger than this OpenGL driver draws ({} "
                                             "pixels a side at most): use a smaller scale or a smaller window.",
                                             width, height, largest));
    }
    return side;
}

}  // namespace

// m_width and m_height are declared before m_draw, so an oversized image throws before any storage
// is asked for.
FramebufferObject::FramebufferObject(int width, int height, int samples)
    : m_width(checkedSide(width, width, height)),
      m_height(checkedSide(height, width, height)),
      m_samples(samples),
      m_draw(width, height, samples, true) {
    if (samples > 0) {
        m_resolve.emplace(width, height, 0, false);
    }
    bind();
}

void FramebufferObject::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_draw.framebuffer.name()); }

QImage FramebufferObject::toImage() const {
    unsigned int source = m_draw.framebuffer.name();
    if (m_resolve) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolve->framebuffer.name());
        // Source and destination rectangles are equal because a multisampled blit may not scale.
        // Only colour is copied, as the resolve target has no depth.
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_resolve->framebuffer.name();
    }
    QImage image(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA as 8_8_8_8_REV is ARGB32 in memory on every byte order.
    glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.bits());
    bind();
    // GL's first row is the bottom one and QImage's is the top one, so the rows are flipped.
    return image.mirrored();
}

}  // namespace kestrel
