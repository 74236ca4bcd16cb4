#include "charts/shaders/AnnotationProgram.h"

namespace kestrel {

AnnotationProgram::AnnotationProgram()
    : Program("annotation_vertex.shader", "annotation_fragment.shader"),
      m_projection(uniformLocation("projection")),
      m_pixelToNdc(uniformLocation("pixelToNdc")) {
    bind();
    set(uniformLocation("glyphs"), kTextureUnit);
}

void AnnotationProgram::setView(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY) const {
    set(m_projection, projection);
    glUniform2f(m_pixelToNdc, pixelToNdcX, pixelToNdcY);
}

}  // namespace kestrel
