/*
 * Chooses the shader stages from `mitred`, sets the uniforms that stay constant, and keeps the
 * locations of those the setters write per draw.
 */
#include "charts/shaders/CandlestickProgram.h"

namespace kestrel {

// Both variants share the vertex shader, so the DrawMode values serve either; only the fragment
// and geometry names depend on `mitred`.
CandlestickProgram::CandlestickProgram(bool mitred)
    : SeriesProgram("candlestick_vertex.shader",
                    mitred ? "candlestick_line_fragment.shader" : "candlestick_fragment.shader",
                    mitred ? "line_geometry.shader" : ""),
      m_upColor(uniformLocation("upColor")),
      m_downColor(uniformLocation("downColor")),
      m_candleWidthRatio(uniformLocation("candleWidthRatio")),
      m_capWidthRatio(uniformLocation("capWidthRatio")),
      m_drawMode(uniformLocation("drawMode")),
      m_usePalette(uniformLocation("usePalette")) {
    // Constant for every draw: plain colours, and the geometry stage takes each vertex's colour.
    set(uniformLocation("useColor"), 1);
    set(uniformLocation("palette"), kPaletteUnit);
}

void CandlestickProgram::setColors(const glm::vec4& up, const glm::vec4& down) const {
    set(m_upColor, up);
    set(m_downColor, down);
}

void CandlestickProgram::setWidthRatios(float candle, float cap) const {
    set(m_candleWidthRatio, candle);
    set(m_capWidthRatio, cap);
}

}  // namespace kestrel
