// Owns one GL buffer name, made when constructed (context current).
#pragma once

#include "charts/shaders/GlObject.h"

#include <cstddef>

namespace kestrel {

class BufferObject {
public:
    BufferObject();
    // Made and filled at once.
    BufferObject(const void* data, std::size_t bytes, unsigned int usage);

    // Binds it as GL_ARRAY_BUFFER and replaces its store with the bytes.
    void upload(const void* data, std::size_t bytes, unsigned int usage);
    // Binds it and rewrites `bytes` of its store from `offset` on.
    void uploadRange(std::size_t offset, const void* data, std::size_t bytes);
    // Reads `bytes` of its store from `offset` on.
    void downloadRange(std::size_t offset, void* data, std::size_t bytes) const;
    // Replaces its store with `bytes` written in place: `fill(void* store)` gets the store
    // mapped for reading and writing. False when the driver could not map it or lost what was
    // written; the store's contents are then undefined and the caller uploads instead.
    template <class Fill>
    bool fillInPlace(std::size_t bytes, unsigned int usage, Fill fill) {
        upload(nullptr, bytes, usage);
        if (bytes == 0) {
            return true;
        }
        void* store = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                          GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
        if (store == nullptr) {
            return false;
        }
        fill(store);
        return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
    void bind() const;
    unsigned int name() const { return m_buffer.name(); }

private:
    static void destroy(unsigned int name) { glDeleteBuffers(1, &name); }
    static unsigned int generate();

    GlObject<destroy> m_buffer;
};

}  // namespace kestrel
