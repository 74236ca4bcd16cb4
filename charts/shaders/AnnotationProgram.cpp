/*
 * Connects the annotation shaders to their inputs: the glyph texture unit is set once at
 * construction, the vertex layout per vertex array, and the view through uniforms.
 */
#include "charts/shaders/AnnotationProgram.h"

#include <cstddef>

namespace kestrel {

AnnotationProgram::AnnotationProgram()
    : Program("annotation_vertex.shader", "annotation_fragment.shader"),
      m_projection(uniformLocation("projection")),
      m_pixelToNdc(uniformLocation("pixelToNdc")) {
    // A uniform is set on the program in use, so binding comes first.
    bind();
    set(uniformLocation("glyphs"), kTextureUnit);
}

void AnnotationProgram::describeVertices(VertexArrayObject& vao) {
    const int stride = sizeof(AnnotationVertex);
    vao.setVertexAttribute(0, 2, stride, offsetof(AnnotationVertex, anchorX));
    vao.setVertexAttribute(1, 2, stride, offsetof(AnnotationVertex, offsetX));
    vao.setVertexAttribute(2, 2, stride, offsetof(AnnotationVertex, u));
    vao.setVertexAttribute(3, 4, stride, offsetof(AnnotationVertex, r));
    vao.setVertexAttribute(4, 1, stride, offsetof(AnnotationVertex, kind));
}

void AnnotationProgram::setView(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY) const {
    set(m_projection, projection);
    // This writes to the program in use, so bind this one before calling.
    glUniform2f(m_pixelToNdc, pixelToNdcX, pixelToNdcY);
}

}  // namespace kestrel
