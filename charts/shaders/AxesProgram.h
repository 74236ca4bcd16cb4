// Axis lines: the unit box's edges placed by the axis viewport transform.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

class AxesProgram : public Program {
public:
    AxesProgram()
        : Program("axes_vertex.shader", "axes_fragment.shader"),
          m_transform(uniformLocation("axes_viewport_transform")),
          m_lineColor(uniformLocation("lineColor")) {}

    void setTransform(const glm::mat4& transform) const { set(m_transform, transform); }
    void setLineColor(const glm::vec4& color) const { set(m_lineColor, color); }

private:
    int m_transform;
    int m_lineColor;
};

}  // namespace kestrel
