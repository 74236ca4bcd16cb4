// The legend of a linked subplot: a box in the top-right corner of its plot area with a
// colour swatch and a label per plot. Sizes are pixels, so it keeps its size on resize.
#pragma once

#include "charts/FrameContext.h"
#include "charts/axes/LegendItemGlm.h"
#include "charts/shaders/BufferObject.h"
#include "charts/shaders/ContextResources.h"
#include "charts/shaders/VertexArrayObject.h"
#include "config/BackendSettings.h"
#include "charts/shaders/LegendTextProgram.h"
#include "charts/shaders/LegendBoxProgram.h"
#include "charts/shaders/CharTextureAtlas.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace kestrel {

class Legend {
public:
    // `pixelRatio` scales the font to device pixels; the settings' sizes are logical pixels.
    Legend(ContextResources& resources, double pixelRatio, std::vector<LegendItemGlm> items,
           BackendLegendSettings settings);
    Legend(const Legend&) = delete;
    Legend& operator=(const Legend&) = delete;

    void draw(const FrameContext& frame);

    // Box size in pixels for labels of the given widest width and tallest glyph.
    static glm::vec2 boxSize(const LegendSettings& settings, float labelWidth, float labelHeight, int numItems);
    // Glyph quads of the labels (codes the atlas lacks are skipped), the number written, and
    // (widest label, tallest glyph) in pixels.
    static std::vector<float> layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                           int& written, glm::vec2& extent);

    const std::vector<LegendItemGlm>& items() const { return m_items; }
    const BackendLegendSettings& settings() const { return m_settings; }
    double pixelRatio() const { return m_pixelRatio; }
    // In logical pixels.
    glm::vec2 boxPixels() const { return m_box; }
    // The share of the pane a legend may cover at most, across and up.
    static constexpr double kMostWidth = 0.25;
    static constexpr double kMostHeight = 1.0 / 3.0;
    // 1, or less for a pane too small for the legend at its size.
    float shrinkFor(const FrameContext& frame) const;
    float labelHeight() const { return m_labelExtent.y; }
    const CharTextureAtlas& atlas() const { return m_atlas; }

private:
    // Writes the text quads and sizes the box to them.
    void writeLabels();
    const LegendBoxProgram& m_boxProgram;
    const LegendTextProgram& m_textProgram;
    std::vector<LegendItemGlm> m_items;
    BackendLegendSettings m_settings;
    double m_pixelRatio;
    const CharTextureAtlas& m_atlas;
    const BufferObject& m_boxVBO;
    BufferObject m_textVBO;
    VertexArrayObject m_boxVAO;
    VertexArrayObject m_textVAO;
    int m_numChars = 0;
    glm::vec2 m_labelExtent{0.0f, 0.0f};  // widest label, tallest glyph
    glm::vec2 m_box{0.0f, 0.0f};
};

}  // namespace kestrel
