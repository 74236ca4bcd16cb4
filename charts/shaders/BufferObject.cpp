/*
 * Makes one buffer name and moves bytes between its store and client memory. Each transfer binds
 * the buffer to GL_ARRAY_BUFFER first and leaves it bound.
 */
#include "charts/shaders/BufferObject.h"

namespace kestrel {

unsigned int BufferObject::generate() {
    unsigned int name = 0;
    glGenBuffers(1, &name);
    return name;
}

BufferObject::BufferObject() : m_buffer(generate()) {}

BufferObject::BufferObject(const void* data, std::size_t bytes, unsigned int usage)
    : BufferObject() {
    upload(data, bytes, usage);
}

// A null `data` allocates the store without filling it, which fillInPlace relies on before it
// maps.
void BufferObject::upload(const void* data, std::size_t bytes, unsigned int usage) {
    bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
}

void BufferObject::bind() const { glBindBuffer(GL_ARRAY_BUFFER, m_buffer.name()); }

void BufferObject::uploadRange(std::size_t offset, const void* data, std::size_t bytes) {
    // Returns before the bind, so an empty range leaves the current GL_ARRAY_BUFFER binding as it
    // was.
    if (bytes == 0) {
        return;
    }
    bind();
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void BufferObject::downloadRange(std::size_t offset, void* data, std::size_t bytes) const {
    if (bytes == 0) {
        return;
    }
    bind();
    glGetBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace kestrel
