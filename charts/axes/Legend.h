// The legend of a linked subplot: a box in a corner of its plot area with a colour swatch
// and a label per plot. Sizes are pixels, so it keeps its size on resize.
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

#include <optional>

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

    // In `corner` of the band (topLeft, topRight, bottomLeft or bottomRight): one label per
    // line where the pane has room, else all on one line with names cut short ("Moving a...").
    void draw(const FrameContext& frame, LegendPosition corner);

    // Box size in pixels for labels of the given widest width and tallest glyph.
    static glm::vec2 boxSize(const LegendSettings& settings, float labelWidth, float labelHeight, int numItems);
    // Glyph quads of the labels as shaped, the number written, and
    // (widest label, tallest glyph) in pixels.
    static std::vector<float> layoutLabels(const std::vector<std::string>& labels, GlyphSource& glyphs,
                                           int& written, glm::vec2& extent);
    // `label` cut to at most `width` pixels, ending in "..." when cut.
    static std::string cutToWidth(const std::string& label, GlyphSource& glyphs, double width);
    // Each label cut to `width`, but never shorter than the prefix that tells it from every
    // other label ("MA 20", "MA 50": "MA 2...", "MA 5..."), so that no two read alike.
    static std::vector<std::string> distinctCuts(const std::vector<std::string>& labels, GlyphSource& glyphs,
                                                 double width);

    const std::vector<LegendItemGlm>& items() const { return m_items; }
    const BackendLegendSettings& settings() const { return m_settings; }
    double pixelRatio() const { return m_pixelRatio; }
    // In logical pixels, as last laid out.
    glm::vec2 boxPixels() const { return m_box; }
    // The share of the pane a legend of one label per line may cover at most, across and up.
    static constexpr double kMostWidth = 0.4;
    static constexpr double kMostHeight = 1.0 / 3.0;
    // The pane is too small for one label per line: the labels stand on one line.
    bool oneLine(const FrameContext& frame) const;
    // 1, or less for a pane too small even for the legend on one line.
    float shrinkFor(const FrameContext& frame) const;
    // The box and its pads as drawn in `frame` (laid out for it first), in device pixels.
    glm::dvec2 footprint(const FrameContext& frame);
    float labelHeight() const { return m_labelExtent.y; }
    CharTextureAtlas& atlas() const { return m_atlas; }

private:
    // Lays the labels out for `frame` when the last layout was for a pane of another width.
    void layoutFor(const FrameContext& frame);
    // One label per line, or every label on one line with the names cut to `textBudget`
    // logical pixels in all; writes the text quads and sizes the box.
    void writeLabels(std::optional<double> textBudget);
    // The logical pixels of a line of every label that are not the names'.
    double oneLineFixedWidth() const;
    const LegendBoxProgram& m_boxProgram;
    const LegendTextProgram& m_textProgram;
    std::vector<LegendItemGlm> m_items;
    BackendLegendSettings m_settings;
    double m_pixelRatio;
    CharTextureAtlas& m_atlas;
    const BufferObject& m_boxVBO;
    BufferObject m_textVBO;
    VertexArrayObject m_boxVAO;
    VertexArrayObject m_textVAO;
    int m_numChars = 0;
    glm::vec2 m_labelExtent{0.0f, 0.0f};  // widest label, tallest glyph
    glm::vec2 m_box{0.0f, 0.0f};
    glm::vec2 m_fullBox{0.0f, 0.0f};  // with one label per line
    // On one line: each swatch's left edge from the box's left edge, logical pixels.
    std::vector<float> m_swatchLefts;
    // The budget of the names on one line of the last layout; none for one label per line
    // (the layout it is made with).
    std::optional<long> m_laidOutBudget;
};

}  // namespace kestrel
