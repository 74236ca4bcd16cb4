/*
 * Passes a legend's text layout and colour to the shader through locations looked up once. The
 * sampler's unit is set in the constructor alone, which works because the base constructor leaves
 * the program bound.
 */
#include "charts/shaders/LegendTextProgram.h"

namespace kestrel {

LegendTextProgram::LegendTextProgram()
    : Program("legend_text_vertex.shader", "font_fragment.shader"),
      m_pixelToX(uniformLocation("xInitWindowScaler")),
      m_pixelToY(uniformLocation("yInitWindowScaler")),
      m_offsetX(uniformLocation("widthPositionOffset")),
      m_offsetY(uniformLocation("heightPositionOffset")),
      m_yBoxPad(uniformLocation("yBoxPad")),
      m_yTextTopPad(uniformLocation("yTextTopPad")),
      m_labelHeight(uniformLocation("labelPixelsHeight")),
      m_yInterLinePad(uniformLocation("yInterLinePad")),
      m_fontColor(uniformLocation("fontColor")) {
    set(uniformLocation("text"), kTextureUnit);
}

// Writes every field on each call, so no value of an earlier legend stays behind. The program must
// be current.
void LegendTextProgram::setText(const LegendTextLayout& layout, const glm::vec4& color) const {
    set(m_pixelToX, layout.pixelToX);
    set(m_pixelToY, layout.pixelToY);
    set(m_offsetX, layout.offsetX);
    set(m_offsetY, layout.offsetY);
    set(m_yBoxPad, layout.yBoxPad);
    set(m_yTextTopPad, layout.yTextTopPad);
    set(m_labelHeight, layout.labelHeight);
    set(m_yInterLinePad, layout.yInterLinePad);
    set(m_fontColor, color);
}

}  // namespace kestrel
