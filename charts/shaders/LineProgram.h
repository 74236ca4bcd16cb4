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
          m_belowColor(uniformLocation("belowColor")),
          m_split(uniformLocation("split")),
          m_splitValue(uniformLocation("splitValue")),
          m_indexBase(uniformLocation("indexBase")) {}

    void setColor(const glm::vec4& color) const { set(m_color, color); }
    // Where the line lies below `value` (axis units relative to the origin) it takes
    // `belowColor` when `split`, its colour elsewhere.
    void setSplit(bool split, float value, const glm::vec4& belowColor) const {
        set(m_split, split ? 1 : 0);
        set(m_splitValue, value);
        set(m_belowColor, belowColor);
    }
    // The values are those of datapoints from `base` on (a window of the series).
    void setIndexBase(int base) const { set(m_indexBase, base); }

private:
    int m_color;
    int m_belowColor;
    int m_split;
    int m_splitValue;
    int m_indexBase;
};

}  // namespace kestrel
