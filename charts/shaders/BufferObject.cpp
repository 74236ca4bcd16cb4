#include "charts/shaders/BufferObject.h"

BufferObject::BufferObject(QOpenGLFunctions_3_3_Core& gl) : m_gl(gl) {}

BufferObject::~BufferObject() {
    if (m_buffer != 0) {
        m_gl.glDeleteBuffers(1, &m_buffer);
    }
}

void BufferObject::upload(const void* data, std::size_t bytes, unsigned int usage) {
    if (m_buffer == 0) {
        m_gl.glGenBuffers(1, &m_buffer);
    }
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    m_gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
}

void BufferObject::bind() { m_gl.glBindBuffer(GL_ARRAY_BUFFER, m_buffer); }
