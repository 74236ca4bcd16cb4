#include "charts/shaders/VertexArrayObject.h"

#include <cstdint>

namespace {

const void* byteOffset(long long bytes) { return reinterpret_cast<const void*>(static_cast<std::intptr_t>(bytes)); }

}  // namespace

unsigned int VertexArrayObject::generate(QOpenGLFunctions_3_3_Core& gl) {
    unsigned int name = 0;
    gl.glGenVertexArrays(1, &name);
    return name;
}

VertexArrayObject::VertexArrayObject(QOpenGLFunctions_3_3_Core& gl) : m_vao(gl, generate(gl)) {}

void VertexArrayObject::bind() const { m_vao.gl().glBindVertexArray(m_vao.name()); }

void VertexArrayObject::setVertexAttribute(unsigned int location, int components, int strideBytes,
                                           long long offsetBytes) {
    QOpenGLFunctions_3_3_Core& gl = m_vao.gl();
    gl.glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, strideBytes, byteOffset(offsetBytes));
    gl.glEnableVertexAttribArray(location);
}

void VertexArrayObject::setIntVertexAttribute(unsigned int location, int components, int strideBytes,
                                              long long offsetBytes) {
    QOpenGLFunctions_3_3_Core& gl = m_vao.gl();
    gl.glVertexAttribIPointer(location, components, GL_INT, strideBytes, byteOffset(offsetBytes));
    gl.glEnableVertexAttribArray(location);
}

void VertexArrayObject::setInstanceAttributes(const BufferObject& buffer, std::vector<InstanceAttribute> attributes) {
    m_instanceBuffer = buffer.name();
    m_instanceAttributes = std::move(attributes);
    bind();
    pointInstanceAttributesAt(0);
    for (const InstanceAttribute& a : m_instanceAttributes) {
        m_vao.gl().glEnableVertexAttribArray(a.location);
        m_vao.gl().glVertexAttribDivisor(a.location, 1);
    }
}

void VertexArrayObject::pointInstanceAttributesAt(long long first) {
    QOpenGLFunctions_3_3_Core& gl = m_vao.gl();
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    for (const InstanceAttribute& a : m_instanceAttributes) {
        const void* offset = byteOffset(first * a.strideBytes + a.offsetBytes);
        if (a.integer) {
            gl.glVertexAttribIPointer(a.location, a.components, GL_INT, a.strideBytes, offset);
        } else {
            gl.glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, a.strideBytes, offset);
        }
    }
}

void VertexArrayObject::drawInstances(unsigned int primitive, int vertices, long long first, long long count) {
    bind();
    pointInstanceAttributesAt(first);
    m_vao.gl().glDrawArraysInstanced(primitive, 0, vertices, static_cast<GLsizei>(count));
}
