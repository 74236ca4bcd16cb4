// Owns one GL vertex array name, made when constructed (context current), and draws
// instances from any first instance.
#pragma once

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/GlObject.h"

#include <vector>

namespace kestrel {

// A per-instance attribute read from an instance buffer: floats, or 32-bit integers that
// reach the shader as integers.
struct InstanceAttribute {
    unsigned int location;
    int components;
    int strideBytes;
    int offsetBytes;
    bool integer = false;
};

class VertexArrayObject {
public:
    VertexArrayObject();

    void bind() const;
    unsigned int name() const { return m_vao.name(); }

    // With the array bound: points `location` at per-vertex floats of the bound buffer.
    void setVertexAttribute(unsigned int location, int components, int strideBytes = 0, long long offsetBytes = 0);
    // The same for 32-bit integers that reach the shader as integers.
    void setIntVertexAttribute(unsigned int location, int components, int strideBytes = 0, long long offsetBytes = 0);
    // Binds the array and makes the attributes per-instance (divisor 1); each draw names the
    // buffer they are read from.
    void setInstanceAttributes(std::vector<InstanceAttribute> attributes);
    // Draws `count` instances of `vertices` vertices, the instance attributes read from
    // `buffer` starting at instance `first`. OpenGL 3.3 has no base instance, so the
    // attributes are pointed at `first`; a shader that needs the absolute index adds `first`
    // back (its instance offset uniform).
    void drawInstances(const BufferObject& buffer, unsigned int primitive, int vertices, long long first,
                       long long count);

private:
    static void destroy(unsigned int name) { glDeleteVertexArrays(1, &name); }
    static unsigned int generate();

    GlObject<destroy> m_vao;
    std::vector<InstanceAttribute> m_instanceAttributes;
};

}  // namespace kestrel
