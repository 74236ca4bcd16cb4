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
          m_color(uniformLocation("color")),
          m_clipSide(uniformLocation("clipSide")),
          m_clipValue(uniformLocation("clipValue")),
          m_indexBase(uniformLocation("indexBase")) {}

    void setColor(const glm::vec4& color) const { set(m_color, color); }
    // With GL_CLIP_DISTANCE0 on, only the part above (`side` 1) or below (-1) `value` (axis
    // units relative to the origin) is drawn; 0 draws all.
    void setClip(int side, float value) const {
        set(m_clipSide, side);
        set(m_clipValue, value);
    }

    // The values are those of datapoints from `base` on (a window of the series).
    void setIndexBase(int base) const { set(m_indexBase, base); }

private:
    int m_color;
    int m_clipSide;
    int m_clipValue;
    int m_indexBase;
};

}  // namespace kestrel
