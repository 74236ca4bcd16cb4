#include "charts/axes/Legend.h"

#include "config/Configs.h"
#include "scene/LinkedSubplot.h"
#include "scene/WindowViewportObject.h"

#include <cmath>
#include <iostream>

namespace {

constexpr int kFloatsPerVertex = 5;
constexpr int kFloatsPerChar = 6 * kFloatsPerVertex;

int legendPixelSize(const BackendLegendSettings& settings, const LinkedSubplot& subplot) {
    return static_cast<int>(subplot.m_viewport.pixelRatio() * settings.fontSize);
}

}  // namespace

Legend::Legend(std::vector<LegendItemGlm> items, LinkedSubplot& subplot, Configs& configs,
               QOpenGLFunctions_3_3_Core& gl, BackendLegendSettings settings)
    : m_items(std::move(items)),
      m_linkedSubplot(subplot),
      m_configs(configs),
      m_gl(gl),
      m_boxVAO(gl),
      m_textVAO(gl),
      m_boxProgram("legend_vertex.shader", "legend_fragment.shader", gl),
      m_textProgram("legend_text_vertex.shader", "font_fragment.shader", gl),
      m_atlas(gl, GL_TEXTURE2, settings.font, legendPixelSize(settings, subplot)),
      m_settings(settings),
      m_boxVBO(gl),
      m_textVBO(gl) {
    setupBoxBuffer();
    setupTextBuffer();
    m_boxProgram.setupAndBindProgram();
    m_textProgram.setupAndBindProgram();
    setLabelsAndBoxSize();
}

void Legend::setupBoxBuffer() {
    // Unit square as two triangles: x, y and a left (0) / right (1) flag per vertex.
    const float box[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1};
    m_boxVAO.setup();
    m_boxVBO.upload(box, sizeof(box), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    m_gl.glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 3 * sizeof(float),
                               reinterpret_cast<const void*>(2 * sizeof(float)));
    m_gl.glEnableVertexAttribArray(0);
    m_gl.glEnableVertexAttribArray(1);
}

void Legend::setupTextBuffer() {
    m_textVAO.setup();
    // Sized for the labels it will hold (at least the customary 33 characters).
    for (const LegendItemGlm& item : m_items) {
        m_totalChars += static_cast<int>(item.label.size());
    }
    const std::vector<float> zeros(static_cast<std::size_t>(std::max(m_totalChars, 33)) * kFloatsPerChar, 0.0f);
    m_textVBO.upload(zeros.data(), zeros.size() * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float), nullptr);
    m_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                               reinterpret_cast<const void*>(3 * sizeof(float)));
    m_gl.glEnableVertexAttribArray(0);
    m_gl.glEnableVertexAttribArray(1);
}

glm::vec2 Legend::boxSize(const BackendLegendSettings& s, float labelWidth, float labelHeight, int numItems) {
    const float width = s.xLinePadLeft + labelWidth + s.lineWidth + s.xTextPadRight;
    const float height = static_cast<float>(numItems - 1) * s.yInterItemPad +
                         (2.0f * s.yItemPad + labelHeight * static_cast<float>(numItems));
    return {width, height};
}

void Legend::setLabelsAndBoxSize() {
    std::vector<std::string> labels;
    for (const LegendItemGlm& item : m_items) {
        labels.push_back(item.label);
    }
    const glm::vec2 extent = writeLabelsToBuffer(labels, m_totalChars);
    m_labelWidth = extent.x;
    m_labelHeight = extent.y;
    const glm::vec2 box = boxSize(m_settings, m_labelWidth, m_labelHeight, static_cast<int>(m_items.size()));
    m_boxWidth = box.x;
    m_boxHeight = box.y;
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

glm::vec2 Legend::writeLabelsToBuffer(const std::vector<std::string>& labels, int) {
    std::cout << "NUM LABELS: " << labels.size() << std::endl;
    glm::vec2 extent;
    const std::vector<float> vertices = layoutLabels(labels, m_atlas.metrics(), m_totalChars, extent);
    m_textVAO.bind();
    m_textVBO.bind();
    m_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data());
    return extent;
}

void Legend::draw(Camera&) {
    const WindowViewportObject& viewport = m_linkedSubplot.m_viewport;
    const float plotWidth = static_cast<float>(viewport.windowWidth() - m_configs.plotOptions.widthMarginSize);
    const float plotHeight = static_cast<float>(viewport.windowHeight() - m_configs.plotOptions.heightMarginSize);
    const float scale = m_settings.legendSizeScalar;
    const float xs = 2.0f / plotWidth * scale;
    const float ys = 2.0f / plotHeight / static_cast<float>(m_linkedSubplot.m_heightProportion) * scale;
    const BackendLegendSettings& s = m_settings;

    m_gl.glEnable(GL_BLEND);
    m_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    m_boxVAO.bind();
    m_boxProgram.bind();
    m_boxProgram.setUniform1f("boxWidth", m_boxWidth * xs);
    m_boxProgram.setUniform1f("boxHeight", m_boxHeight * ys);
    m_boxProgram.setUniform4f("leftColor", s.boxColor);
    m_boxProgram.setUniform4f("rightColor", s.boxColor);
    m_boxProgram.setUniform1f("widthPositionOffset", (m_boxWidth + s.xBoxPad) * xs);
    m_boxProgram.setUniform1f("heightPositionOffset", (m_boxHeight + s.yBoxPad) * ys);
    m_gl.glDrawArrays(GL_TRIANGLES, 0, 6);

    m_textProgram.bind();
    m_textVAO.bind();
    m_atlas.activateAndBind();
    m_textProgram.setUniform1i("text", 2);
    m_textProgram.setUniform4f("fontColor", s.fontColor);
    m_textProgram.setUniform1f("yTextTopPad", s.yItemPad);
    m_textProgram.setUniform1f("yBoxPad", s.yBoxPad);
    m_textProgram.setUniform1f("labelPixelsHeight", m_labelHeight);
    m_textProgram.setUniform1f("yInterLinePad", s.yInterItemPad);
    m_textProgram.setUniform1f("xInitWindowScaler", xs);
    m_textProgram.setUniform1f("yInitWindowScaler", ys);
    m_textProgram.setUniform1f(
        "widthPositionOffset",
        (m_boxWidth + s.xBoxPad - s.xLinePadLeft - s.lineWidth - s.xLinePadRight + s.xTextPadRight) * xs);
    m_gl.glDrawArrays(GL_TRIANGLES, 0, 6 * m_totalChars);

    m_boxProgram.bind();
    m_boxVAO.bind();
    m_boxProgram.setUniform1f("boxWidth", s.lineWidth * xs);
    m_boxProgram.setUniform1f("boxHeight", s.lineHeight * ys);
    m_boxProgram.setUniform1f("widthPositionOffset", (m_boxWidth + s.xBoxPad - s.xLinePadLeft + s.xTextPadRight) * xs);
    const float h = m_labelHeight;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const float fi = static_cast<float>(i);
        m_boxProgram.setUniform4f("leftColor", m_items[i].leftColor);
        m_boxProgram.setUniform4f("rightColor", m_items[i].rightColor);
        m_boxProgram.setUniform1f(
            "heightPositionOffset",
            (h * 0.5f + (fi * s.yInterItemPad + (h * fi + (s.yBoxPad + s.yItemPad) + s.lineHeight)) -
             s.lineHeight * 0.5f) *
                ys);
        m_gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    m_gl.glDisable(GL_BLEND);
}
