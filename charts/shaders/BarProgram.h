// The bar plot's program: instanced bars from a base value and their left-edge lines.
#pragma once

#include "charts/shaders/SeriesProgram.h"

namespace kestrel {

class BarProgram : public SeriesProgram {
public:
    enum DrawMode { bars = 0, leftEdges = 1 };

    BarProgram();

    void setBars(const glm::vec4& color, float base, float widthRatio) const;
    void setDrawMode(DrawMode mode) const { set(m_drawMode, static_cast<int>(mode)); }
    // Colours per bar from the palette's texture (its unit), or the one colour.
    void setPalette(bool on) const { set(m_usePalette, on ? 1 : 0); }

private:
    int m_color;
    int m_base;
    int m_widthRatio;
    int m_drawMode;
    int m_usePalette;
};

}  // namespace kestrel
