// Tick label text: glyph quads in pixels around each label's tick, sampled from the glyph
// atlas bound to texture unit 0.
#pragma once

#include "charts/shaders/TickPlacedProgram.h"

namespace kestrel {

class TickLabelProgram : public TickPlacedProgram {
public:
    static constexpr int kTextureUnit = 0;

    TickLabelProgram()
        : TickPlacedProgram("font_vertex.shader", "font_fragment.shader"),
          m_pixelProjection(uniformLocation("projection")),
          m_fontColor(uniformLocation("fontColor")),
          m_heightProportion(uniformLocation("yHeightProportion")),
          m_viewportPixels(uniformLocation("viewportPixels")),
          m_edgeFraction(uniformLocation("edgeFraction")) {
        set(uniformLocation("text"), kTextureUnit);
    }

    // Pixels to normalised window units; a y label's band covers `heightProportion` of it.
    void setText(const glm::mat4& pixelProjection, const glm::vec4& color, float heightProportion) const {
        set(m_pixelProjection, pixelProjection);
        set(m_fontColor, color);
        set(m_heightProportion, heightProportion);
    }

    // Each label moves by less than a pixel across its line of text so that its glyphs' edges
    // fall on whole pixels of the viewport (`pixels` wide and high): a glyph a pixel thin,
    // a minus say, then stays whole. `edgeFraction`: how far past a whole pixel the edges lie
    // from the label's anchor.
    void setPixelGrid(const glm::vec2& pixels, float edgeFraction) const {
        set(m_viewportPixels, pixels);
        set(m_edgeFraction, edgeFraction);
    }

private:
    int m_pixelProjection;
    int m_fontColor;
    int m_heightProportion;
    int m_viewportPixels;
    int m_edgeFraction;
};

}  // namespace kestrel
