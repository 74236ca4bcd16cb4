/*
 * Looks up the bar shaders' uniform locations once at construction, where the palette sampler also
 * gets its texture unit; the setters then only write values through the stored locations.
 */
#include "charts/shaders/BarProgram.h"

namespace kestrel {

BarProgram::BarProgram()
    : SeriesProgram("bar_vertex.shader", "bar_fragment.shader"),
      m_color(uniformLocation("color")),
      m_base(uniformLocation("minValue")),
      m_widthRatio(uniformLocation("widthRatio")),
      m_drawMode(uniformLocation("drawMode")),
      m_usePalette(uniformLocation("usePalette")) {
    set(uniformLocation("palette"), kPaletteUnit);
}

void BarProgram::setBars(const glm::vec4& color, float base, float widthRatio) const {
    set(m_color, color);
    set(m_base, base);
    set(m_widthRatio, widthRatio);
}

}  // namespace kestrel
