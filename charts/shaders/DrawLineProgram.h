// The program of user-drawn lines: a segment widened into a quad by the geometry stage.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

class DrawLineProgram : public SeriesProgram {
public:
    DrawLineProgram()
        : SeriesProgram("simple_line_vertex.shader", "simple_line_fragment.shader", "simple_line_geometry.shader"),
          m_color(uniformLocation("color")) {}

    void setColor(const glm::vec4& color) const { set(m_color, color); }

private:
    int m_color;
};

}  // namespace kestrel
