// Owns one GL buffer name, made when constructed (context current).
#pragma once

#include "charts/shaders/GlObject.h"

#include <cstddef>

class BufferObject {
public:
    explicit BufferObject(QOpenGLFunctions_3_3_Core& gl);
    // Made and filled at once.
    BufferObject(QOpenGLFunctions_3_3_Core& gl, const void* data, std::size_t bytes, unsigned int usage);

    // Binds it as GL_ARRAY_BUFFER and replaces its store with the bytes.
    void upload(const void* data, std::size_t bytes, unsigned int usage);
    // Binds it and rewrites `bytes` of its store from `offset` on.
    void uploadRange(std::size_t offset, const void* data, std::size_t bytes);
    void bind() const;
    unsigned int name() const { return m_buffer.name(); }

private:
    static void destroy(QOpenGLFunctions_3_3_Core& gl, unsigned int name) { gl.glDeleteBuffers(1, &name); }
    static unsigned int generate(QOpenGLFunctions_3_3_Core& gl);

    GlObject<destroy> m_buffer;
};
