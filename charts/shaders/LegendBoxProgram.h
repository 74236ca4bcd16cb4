// Legend box and swatches: the unit square scaled and placed from the top-right corner of
// the band, its left and right edges in their own colours.
#pragma once

#include "charts/shaders/Program.h"

namespace kestrel {

class LegendBoxProgram : public Program {
public:
    LegendBoxProgram();

    // Size and distance of the box's right and top edges from the top-right corner, in
    // normalised units.
    void setBox(float width, float height, float offsetX, float offsetY) const;
    void setColors(const glm::vec4& left, const glm::vec4& right) const;

private:
    int m_width;
    int m_height;
    int m_offsetX;
    int m_offsetY;
    int m_leftColor;
    int m_rightColor;
};

}  // namespace kestrel
