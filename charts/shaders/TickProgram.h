// Tick marks and gridlines: one vertex pair per tick, placed by the shader.
#pragma once

#include "charts/shaders/TickPlacedProgram.h"

namespace kestrel {

class TickProgram : public TickPlacedProgram {
public:
    TickProgram()
        : TickPlacedProgram("axes_tick_vertex.shader", "axes_fragment.shader"),
          m_lineColor(uniformLocation("lineColor")),
          m_tickHeight(uniformLocation("tickHeight")),
          m_isGridline(uniformLocation("isGridline")) {}

    void setTickHeight(float height) const { set(m_tickHeight, height); }
    // Gridlines span the plot area; ticks are drawn outside it.
    void setLines(const glm::vec4& color, bool gridlines) const {
        set(m_lineColor, color);
        set(m_isGridline, gridlines ? 1 : 0);
    }

private:
    int m_lineColor;
    int m_tickHeight;
    int m_isGridline;
};

}  // namespace kestrel
