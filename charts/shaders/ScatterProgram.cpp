/*
 * Adds the marker uniforms to those of the series base. The texture unit is set once at
 * construction, while the program is still bound; setMarkers writes both sizes on each call, and
 * the flag tells the shader which applies.
 */
#include "charts/shaders/ScatterProgram.h"

namespace kestrel {

ScatterProgram::ScatterProgram()
    : SeriesProgram("scatterplot_vertex.shader", "scatterplot_fragment.shader"),
      m_color(uniformLocation("color")),
      m_fixedSize(uniformLocation("fixedSize")),
      m_sizeFixed(uniformLocation("markerSizeFixed")),
      m_sizeFree(uniformLocation("markerSizeFree")),
      m_aspectRatio(uniformLocation("aspectRatio")) {
    set(uniformLocation("shapeTexture"), kTextureUnit);
}

void ScatterProgram::setMarkers(const glm::vec4& color, bool fixedSize, float sizeFixed, float sizeFree,
                                float aspectRatio) const {
    set(m_color, color);
    set(m_fixedSize, fixedSize ? 1 : 0);
    set(m_sizeFixed, sizeFixed);
    set(m_sizeFree, sizeFree);
    set(m_aspectRatio, aspectRatio);
}

}  // namespace kestrel
