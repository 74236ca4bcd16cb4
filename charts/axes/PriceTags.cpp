/*
 * Turns price tags into quads and glyphs in two separate passes, one for the lines across the pane
 * and one for the boxes in the axis margin. Each pass refills the shared vertex list, anchors
 * every shape at its tag's value with offsets in device pixels, and hands the list to one upload
 * and draw call. Tags are placed afresh from the frame on each call, so no position outlives a
 * frame.
 */
#include "charts/axes/PriceTags.h"

#include "charts/axes/AnnotationLayer.h"

#include "charts/shaders/ScopedEnable.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

PriceTags::PriceTags(ContextResources& resources, Font font, int fontSize)
    : m_resources(resources),
      m_program(resources.programs().get<AnnotationProgram>()),
      m_font(font),
      m_fontSize(fontSize) {
    // The vertex array and buffer are bound first because attribute pointers record whichever
    // buffer is bound when they are described.
    m_vao.bind();
    m_buffer.bind();
    AnnotationProgram::describeVertices(m_vao);
}

void PriceTags::drawLines(const FrameContext& frame, double pixelRatio, const std::vector<PriceTag>& tags) {
    m_vertices.clear();
    const auto r = static_cast<float>(pixelRatio);
    // Looked up on each call, so a changed pixel ratio takes effect at once: size 12 at ratio 1.25
    // gives 15.
    CharTextureAtlas& atlas = m_resources.glyphAtlas(m_font, static_cast<int>(std::lround(m_fontSize * pixelRatio)));
    // Anchored at the pane's left edge on the tag's value.
    const float left = frame.relativeX(frame.xMin);
    const auto width = static_cast<float>(frame.plotWidth);
    for (const PriceTag& tag : tags) {
        const double y = frame.axisY(tag.value);
        // NaN passes both range comparisons, hence the separate finite test.
        if (!std::isfinite(y) || y < frame.yMin || y > frame.yMax) {
            continue;
        }
        const float ay = frame.relativeY(y);
        // Half the thickness, at least 0.5 so that a thin line still covers one device pixel.
        const float half = std::max(0.5f, static_cast<float>(0.5 * tag.lineWidth) * r);
        const float dash = static_cast<float>(kDash) * r;
        // Dashes and gaps are equally long: at ratio 2 a dash covers 0 to 10 and the next starts
        // at 20. A solid line steps by the full width, so it is a single quad.
        for (float x = 0.0f; tag.lineWidth > 0.0 && x < width; x += tag.dashed ? 2.0f * dash : width) {
            utils_appendAnchoredQuad(m_vertices, left, ay, x, -half, tag.dashed ? x + dash : width, half,
                                     tag.lineColor, AnnotationVertexKind::solid);
        }
        // Independent of the line's width, so a tag with width 0 can still show its label.
        if (!tag.lineLabel.empty()) {
            const float pad = static_cast<float>(kPad) * r;
            utils_appendAnchoredText(m_vertices, tag.lineLabel, atlas, left, ay, pad,
                                     half + pad + static_cast<float>(atlas.digitHeight()), tag.lineColor);
        }
    }
    draw(frame.projection, static_cast<float>(2.0 / frame.plotWidth), static_cast<float>(2.0 / frame.bandHeight),
         atlas);
}

void PriceTags::drawBoxes(const FrameContext& frame, double pixelRatio, bool axisRight,
                          const std::vector<PriceTag>& tags) {
    m_vertices.clear();
    const auto r = static_cast<float>(pixelRatio);
    CharTextureAtlas& atlas = m_resources.glyphAtlas(m_font, static_cast<int>(std::lround(m_fontSize * pixelRatio)));
    // The band across the whole cell: x in device pixels from its left edge, y as the pane's.
    glm::mat4 projection = frame.projection;
    // Maps x from 0 to windowWidth onto -1 to 1; the y terms stay, keeping boxes level with their
    // lines.
    projection[0][0] = static_cast<float>(2.0 / frame.windowWidth);
    projection[3][0] = -1.0f;
    const auto margin = static_cast<float>(frame.windowWidth - frame.plotWidth);
    const float edge = axisRight ? static_cast<float>(frame.plotWidth) : margin;
    const float pad = static_cast<float>(kPad) * r;
    const auto height = static_cast<float>(atlas.digitHeight());
    for (const PriceTag& tag : tags) {
        if (!tag.boxed) {
            continue;
        }
        const double y = frame.axisY(tag.value);
        if (!std::isfinite(y) || y < frame.yMin || y > frame.yMax) {
            continue;
        }
        const float ay = frame.relativeY(y);
        const float width = utils_textWidth(tag.text, atlas) + 2.0f * pad;
        // With a margin of 60, a box 80 wide starts at -20 on the right or -60 on the left,
        // reaching 20 into the pane either way. One 50 wide touches the pane's edge and stays
        // outside.
        const float x0 = axisRight ? -std::max(0.0f, width - margin) : -std::min(width, margin);
        utils_appendAnchoredQuad(m_vertices, edge, ay, x0, -0.5f * height - pad, x0 + width, 0.5f * height + pad,
                                 tag.boxColor, AnnotationVertexKind::solid);
        // Appended after its box, so the text is drawn over it.
        utils_appendAnchoredText(m_vertices, tag.text, atlas, edge, ay, x0 + pad, 0.5f * height, tag.textColor);
    }
    draw(projection, static_cast<float>(2.0 / frame.windowWidth), static_cast<float>(2.0 / frame.bandHeight), atlas);
}

void PriceTags::draw(const glm::mat4& projection, float pixelToNdcX, float pixelToNdcY, CharTextureAtlas& atlas) {
    if (m_vertices.empty()) {
        return;
    }
    m_buffer.upload(m_vertices.data(), m_vertices.size() * sizeof(AnnotationVertex), GL_STREAM_DRAW);
    const ScopedEnable blend(GL_BLEND);
    m_program.bind();
    m_program.setView(projection, pixelToNdcX, pixelToNdcY);
    atlas.activateAndBind(AnnotationProgram::kTextureUnit);
    m_vao.bind();
    glDrawArrays(GL_TRIANGLES, 0, static_cast<int>(m_vertices.size()));
}

}  // namespace kestrel
