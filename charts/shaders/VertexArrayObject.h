// Owns one GL vertex array name, made when constructed (context current), and draws
// instances from any first instance.
#pragma once

#include "charts/shaders/BufferObject.h"
#include "charts/shaders/GlObject.h"

#include <vector>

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
    // Binds the array and sets the per-instance attributes read from `buffer` (divisor 1).
    void setInstanceAttributes(const BufferObject& buffer, std::vector<InstanceAttribute> attributes);
    // Draws `count` instances of `vertices` vertices starting at instance `first`. OpenGL 3.3
    // has no base instance, so the instance attributes are re-pointed at `first`; a shader
    // that needs the absolute index adds `first` back (its instance offset uniform).
    void drawInstances(unsigned int primitive, int vertices, long long first, long long count);

private:
    static void destroy(unsigned int name) { glDeleteVertexArrays(1, &name); }
    static unsigned int generate();
    void pointInstanceAttributesAt(long long first);

    GlObject<destroy> m_vao;
    unsigned int m_instanceBuffer = 0;
    std::vector<InstanceAttribute> m_instanceAttributes;
};
