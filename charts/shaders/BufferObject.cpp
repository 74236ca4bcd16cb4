#include "charts/shaders/BufferObject.h"

unsigned int BufferObject::generate(QOpenGLFunctions_3_3_Core& gl) {
    unsigned int name = 0;
    gl.glGenBuffers(1, &name);
    return name;
}

BufferObject::BufferObject(QOpenGLFunctions_3_3_Core& gl) : m_buffer(gl, generate(gl)) {}

BufferObject::BufferObject(QOpenGLFunctions_3_3_Core& gl, const void* data, std::size_t bytes, unsigned int usage)
    : BufferObject(gl) {
    upload(data, bytes, usage);
}

void BufferObject::upload(const void* data, std::size_t bytes, unsigned int usage) {
    bind();
    m_buffer.gl().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
}

void BufferObject::bind() const { m_buffer.gl().glBindBuffer(GL_ARRAY_BUFFER, m_buffer.name()); }

void BufferObject::uploadRange(std::size_t offset, const void* data, std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    bind();
    m_buffer.gl().glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}
