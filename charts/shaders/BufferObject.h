// Owns one GL buffer name; the renderers keep their vertex and instance data in these.
#pragma once

#include <QOpenGLFunctions_3_3_Core>

#include <cstddef>

class BufferObject {
public:
    explicit BufferObject(QOpenGLFunctions_3_3_Core& gl);
    ~BufferObject();
    BufferObject(const BufferObject&) = delete;
    BufferObject& operator=(const BufferObject&) = delete;

    // Generates the name on first use, binds it as GL_ARRAY_BUFFER and uploads the bytes.
    void upload(const void* data, std::size_t bytes, unsigned int usage);
    void bind();
    unsigned int name() const { return m_buffer; }

private:
    QOpenGLFunctions_3_3_Core& m_gl;
    unsigned int m_buffer = 0;
};
