#include "charts/axes/Legend.h"

#include <algorithm>

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/LegendTextProgram.h"
#include "charts/shaders/LegendBoxProgram.h"
#include "config/Messages.h"

#include <cmath>
#include <iostream>

namespace kestrel {

namespace {

constexpr int kFloatsPerVertex = 5;
constexpr int kFloatsPerChar = 6 * kFloatsPerVertex;
// Unit square as two triangles: x, y and a left (0) / right (1) flag per vertex.
const float kBox[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1};

}  // namespace

Legend::Legend(ContextResources& resources, double pixelRatio, std::vector<LegendItemGlm> items,
               BackendLegendSettings settings)
    : m_boxProgram(resources.programs().get<LegendBoxProgram>()),
      m_textProgram(resources.programs().get<LegendTextProgram>()),
      m_items(std::move(items)),
      m_settings(std::move(settings)),
      m_pixelRatio(pixelRatio),
      m_atlas(resources.glyphAtlas(m_settings.options.font, static_cast<int>(pixelRatio * m_settings.options.fontSize))),
      m_boxVBO(resources.constantVertices(kBox)) {
    m_boxVAO.bind();
    m_boxVBO.bind();
    m_boxVAO.setVertexAttribute(0, 2, 3 * sizeof(float), 0);
    m_boxVAO.setVertexAttribute(1, 1, 3 * sizeof(float), 2 * sizeof(float));
    writeLabels();
}

glm::vec2 Legend::boxSize(const LegendSettings& s, float labelWidth, float labelHeight, int numItems) {
    const float width = s.xLinePadLeft + labelWidth + s.lineWidth + s.xTextPadRight;
    const float height = static_cast<float>(numItems - 1) * s.yInterItemPad +
                         (2.0f * s.yItemPad + labelHeight * static_cast<float>(numItems));
    return {width, height};
}

std::vector<float> Legend::layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                        int& written, glm::vec2& extent) {
    std::vector<float> vertices;
    written = 0;
    extent = {0.0f, 0.0f};
    for (std::size_t j = 0; j < labels.size(); ++j) {
        int pen = 0;
        for (char c : labels[j]) {
            const Character* g = metrics.find(c);
            if (g == nullptr) {
                continue;
            }
            const float left = static_cast<float>(pen + g->bearing.x);
            const float bottom = static_cast<float>(-(g->size.y - g->bearing.y) - metrics.digitHeight);
            utils_appendGlyphQuad(vertices, left, bottom, static_cast<float>(j), *g, metrics);
            ++written;
            extent.y = std::max(extent.y, static_cast<float>(std::abs(g->size.y)));
            pen += g->advance >> 6;
        }
        extent.x = std::max(extent.x, static_cast<float>(pen));
    }
    return vertices;
}

void Legend::writeLabels() {
    std::vector<std::string> labels;
    std::size_t totalChars = 0;
    for (const LegendItemGlm& item : m_items) {
        labels.push_back(item.label);
        totalChars += item.label.size();
    }
    utils_report(MessageKind::info, "NUM LABELS: " + std::to_string(labels.size()));
    std::vector<float> vertices = layoutLabels(labels, m_atlas.metrics(), m_numChars, m_labelExtent);
    // The glyphs are made in device pixels; the box is laid out in logical ones.
    const float toLogical = static_cast<float>(1.0 / m_pixelRatio);
    for (std::size_t v = 0; v + 1 < vertices.size(); v += kFloatsPerVertex) {
        vertices[v] *= toLogical;
        vertices[v + 1] *= toLogical;
    }
    m_labelExtent *= toLogical;
    // Sized for the labels it holds (at least the customary 33 characters).
    std::vector<float> store(std::max<std::size_t>(totalChars, 33) * kFloatsPerChar, 0.0f);
    std::copy(vertices.begin(), vertices.end(), store.begin());
    m_textVAO.bind();
    m_textVBO.upload(store.data(), store.size() * sizeof(float), GL_STATIC_DRAW);
    m_textVAO.setVertexAttribute(0, 3, kFloatsPerVertex * sizeof(float), 0);
    m_textVAO.setVertexAttribute(1, 2, kFloatsPerVertex * sizeof(float), 3 * sizeof(float));
    m_box = boxSize(m_settings.options, m_labelExtent.x, m_labelExtent.y, static_cast<int>(m_items.size()));
}

float Legend::shrinkFor(const FrameContext& frame) const {
    const LegendSettings& s = m_settings.options;
    const double pixels = s.legendSizeScalar * m_pixelRatio;
    const double width = (m_box.x + 2.0 * s.xBoxPad) * pixels;
    const double height = (m_box.y + 2.0 * s.yBoxPad) * pixels;
    const double shrink = std::min({1.0, kMostWidth * frame.plotWidth / width, kMostHeight * frame.bandHeight / height});
    return static_cast<float>(std::max(shrink, 0.0));
}

void Legend::draw(const FrameContext& frame) {
    const LegendSettings& s = m_settings.options;
    // NDC per logical pixel; a small pane shrinks the legend so that it covers at most a
    // quarter of the pane's width and a third of its height.
    const float scale = s.legendSizeScalar * static_cast<float>(m_pixelRatio) * shrinkFor(frame);
    const float xs = 2.0f / static_cast<float>(frame.plotWidth) * scale;
    const float ys = 2.0f / static_cast<float>(frame.plotHeight) / static_cast<float>(frame.heightProportion) * scale;
    const ScopedEnable blend(GL_BLEND);
    // Every part is placed from the right border; on the left, all move by the same amount.
    const float left = s.position == LegendPosition::topLeft ? 2.0f - (m_box.x + 2.0f * s.xBoxPad) * xs : 0.0f;

    m_boxVAO.bind();
    m_boxProgram.bind();
    m_boxProgram.setBox(m_box.x * xs, m_box.y * ys, (m_box.x + s.xBoxPad) * xs + left, (m_box.y + s.yBoxPad) * ys);
    m_boxProgram.setColors(m_settings.boxColor, m_settings.boxColor);
    glDrawArrays(GL_TRIANGLES, 0, 6);

    const float h = m_labelExtent.y;
    m_textProgram.bind();
    m_textVAO.bind();
    m_atlas.activateAndBind(LegendTextProgram::kTextureUnit);
    m_textProgram.setText(
        {xs, ys,
         (m_box.x + s.xBoxPad - s.xLinePadLeft - s.lineWidth - s.xLinePadRight + s.xTextPadRight) * xs + left, s.yBoxPad,
         s.yItemPad, h, s.yInterItemPad},
        m_settings.fontColor);
    glDrawArrays(GL_TRIANGLES, 0, 6 * m_numChars);

    m_boxProgram.bind();
    m_boxVAO.bind();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const float fi = static_cast<float>(i);
        const float swatchTop = h * 0.5f + (fi * s.yInterItemPad + (h * fi + (s.yBoxPad + s.yItemPad) + s.lineHeight)) -
                                s.lineHeight * 0.5f;
        m_boxProgram.setBox(s.lineWidth * xs, s.lineHeight * ys,
                            (m_box.x + s.xBoxPad - s.xLinePadLeft + s.xTextPadRight) * xs + left, swatchTop * ys);
        m_boxProgram.setColors(m_items[i].leftColor, m_items[i].rightColor);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
}

}  // namespace kestrel
