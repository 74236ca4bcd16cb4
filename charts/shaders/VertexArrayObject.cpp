/*
 * Describes to GL how buffer data feeds the shader's attributes, and draws instances from it.
 * Per-vertex attributes are pointed once, when they are set. Instance attributes are only enabled
 * and remembered by setInstanceAttributes, which must come before drawInstances, since each draw
 * points them anew from that list.
 */
#include "charts/shaders/VertexArrayObject.h"

#include <cstdint>

namespace kestrel {

namespace {

const void* byteOffset(long long bytes) { return reinterpret_cast<const void*>(static_cast<std::intptr_t>(bytes)); }

}  // namespace

unsigned int VertexArrayObject::generate() {
    unsigned int name = 0;
    glGenVertexArrays(1, &name);
    return name;
}

VertexArrayObject::VertexArrayObject() : m_vao(generate()) {}

void VertexArrayObject::bind() const { glBindVertexArray(m_vao.name()); }

void VertexArrayObject::setVertexAttribute(unsigned int location, int components, int strideBytes,
                                           long long offsetBytes) {
    // GL records the buffer bound at this call as the attribute's source, so a later bind doesn't
    // change it. A stride of 0 means tightly packed values.
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, strideBytes, byteOffset(offsetBytes));
    glEnableVertexAttribArray(location);
}

void VertexArrayObject::setIntVertexAttribute(unsigned int location, int components, int strideBytes,
                                              long long offsetBytes) {
    // The plain glVertexAttribPointer would convert the integers to floats.
    glVertexAttribIPointer(location, components, GL_INT, strideBytes, byteOffset(offsetBytes));
    glEnableVertexAttribArray(location);
}

void VertexArrayObject::setInstanceAttributes(std::vector<InstanceAttribute> attributes) {
    m_instanceAttributes = std::move(attributes);
    bind();
    for (const InstanceAttribute& a : m_instanceAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribDivisor(a.location, 1);
    }
}

void VertexArrayObject::drawInstances(const BufferObject& buffer, unsigned int primitive, int vertices,
                                      long long first, long long count) {
    bind();
    // Must precede the pointer calls, which take the bound buffer as their source.
    buffer.bind();
    for (const InstanceAttribute& a : m_instanceAttributes) {
        // For `first` 10, a stride of 16 and an offset of 4, reading starts at byte 164.
        const void* offset = byteOffset(first * a.strideBytes + a.offsetBytes);
        if (a.integer) {
            glVertexAttribIPointer(a.location, a.components, GL_INT, a.strideBytes, offset);
        } else {
            glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, a.strideBytes, offset);
        }
    }
    glDrawArraysInstanced(primitive, 0, vertices, static_cast<GLsizei>(count));
}

}  // namespace kestrel
