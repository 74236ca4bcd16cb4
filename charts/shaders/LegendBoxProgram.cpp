/*
 * Looks up the legend box's uniform locations once, after linking, and later writes plain values
 * through them. The setters write to whichever program is current, so bind() must come first if
 * another has been used since construction.
 */
#include "charts/shaders/LegendBoxProgram.h"

namespace kestrel {

LegendBoxProgram::LegendBoxProgram()
    : Program("legend_vertex.shader", "legend_fragment.shader"),
      m_width(uniformLocation("boxWidth")),
      m_height(uniformLocation("boxHeight")),
      m_offsetX(uniformLocation("widthPositionOffset")),
      m_offsetY(uniformLocation("heightPositionOffset")),
      m_leftColor(uniformLocation("leftColor")),
      m_rightColor(uniformLocation("rightColor")) {}

void LegendBoxProgram::setBox(float width, float height, float offsetX, float offsetY) const {
    set(m_width, width);
    set(m_height, height);
    set(m_offsetX, offsetX);
    set(m_offsetY, offsetY);
}

void LegendBoxProgram::setColors(const glm::vec4& left, const glm::vec4& right) const {
    set(m_leftColor, left);
    set(m_rightColor, right);
}

}  // namespace kestrel
