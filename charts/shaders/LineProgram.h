// The line plot's program: a mitred thick line through the geometry stage, or a basic
// line strip; through the values in datapoint order, or through envelope points that carry
// their datapoint index.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

class LineProgram : public SeriesProgram {
public:
    LineProgram(bool mitred, bool envelope)
        : SeriesProgram(envelope ? "line_envelope_vertex.shader" : "line_vertex.shader", "line_fragment.shader",
                        mitred ? "line_geometry.shader" : ""),
          m_color(uniformLocation("color")) {}

    void setColor(const glm::vec4& color) const { set(m_color, color); }

private:
    int m_color;
};

}  // namespace kestrel
