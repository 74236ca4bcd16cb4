#include "charts/axes/AxisTickLabels.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/TickLabelProgram.h"

#include <algorithm>

namespace kestrel {

namespace {

constexpr int kFloatsPerVertex = 5;

}  // namespace

AxisTickLabels::TextBuffer::TextBuffer() : vbo(), vao(), capacity(0) {
    // The store is made by the first labels written, sized for them.
    vao.bind();
    vbo.bind();
    vao.setVertexAttribute(0, 3, kFloatsPerVertex * sizeof(float), 0);
    vao.setVertexAttribute(1, 2, kFloatsPerVertex * sizeof(float), 3 * sizeof(float));
    glBindVertexArray(0);
}

AxisTickLabels::AxisTickLabels(ContextResources& resources, Font font, int fontPixelSize, bool axisRight)
    : m_program(resources.programs().get<TickLabelProgram>()),
      m_axisRight(axisRight),
      m_font(font),
      m_resources(resources) {
    setFontPixelSize(fontPixelSize);
}

double AxisTickLabels::digitAdvance() const {
    const Character* digit = m_atlas->metrics().find('0');
    return digit != nullptr ? digit->advance >> 6 : 0.0;
}

void AxisTickLabels::setFontPixelSize(int fontPixelSize) {
    m_atlas = &m_resources.glyphAtlas(m_font, fontPixelSize);
}

std::vector<float> AxisTickLabels::layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                                bool isX, bool axisRight, int& written,
                                                const std::vector<float>& shifts) {
    std::vector<float> vertices;
    written = 0;
    const int digitHeight = metrics.digitHeight;
    for (std::size_t j = 0; j < labels.size(); ++j) {
        int labelWidth = 0;
        for (char c : labels[j]) {
            if (const Character* g = metrics.find(c)) {
                labelWidth += g->size.x;
            }
        }
        int pen = 0;
        for (char c : labels[j]) {
            const Character* g = metrics.find(c);
            if (g == nullptr) {
                continue;  // bytes of UTF-8 sequences have no glyph
            }
            float left = static_cast<float>(pen + g->bearing.x);
            float bottom;
            if (isX) {
                left += (j < shifts.size() ? shifts[j] : 0.0f) - labelWidth * 0.5f;
                bottom = static_cast<float>(g->bearing.y - (digitHeight + g->size.y));
            } else {
                left -= axisRight ? 0.0f : static_cast<float>(labelWidth);
                bottom = -0.5f * digitHeight - static_cast<float>(g->size.y - g->bearing.y);
            }
            utils_appendGlyphQuad(vertices, left, bottom, static_cast<float>(j), *g, metrics);
            ++written;
            pen += g->advance >> 6;
        }
    }
    return vertices;
}

double AxisTickLabels::widestLabel(const std::vector<std::string>& labels) const {
    const GlyphMetrics metrics = m_atlas->metrics();
    double widest = 0.0;
    for (const std::string& label : labels) {
        int pen = 0;
        int extent = 0;
        for (char c : label) {
            if (const Character* g = metrics.find(c)) {
                extent = std::max(extent, pen + g->bearing.x + g->size.x);
                pen += g->advance >> 6;
            }
        }
        widest = std::max(widest, static_cast<double>(extent));
    }
    return widest;
}

int AxisTickLabels::write(TextBuffer& buffer, const std::vector<std::string>& labels, bool isX,
                          const std::vector<float>& shifts) {
    int written = 0;
    const std::vector<float> vertices = layoutLabels(labels, m_atlas->metrics(), isX, m_axisRight, written, shifts);
    const int needed = static_cast<int>(vertices.size());
    if (needed > buffer.capacity) {
        // More text than the buffer holds: grow it (with room for labels a little longer
        // later) rather than write past its end.
        buffer.capacity = std::max(needed + needed / 2, 2 * buffer.capacity);
        buffer.vbo.upload(nullptr, static_cast<std::size_t>(buffer.capacity) * sizeof(float), GL_DYNAMIC_DRAW);
    }
    buffer.vbo.bind();
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data());
    return written;
}

void AxisTickLabels::draw(const FrameContext& frame, const glm::mat4& transform,
                          const std::vector<std::string>& labels, const TickPlacement& placement,
                          const glm::vec4& color, const std::vector<float>& shifts) {
    TextBuffer& buffer = placement.isX ? m_x : m_y;
    const int numChars = write(buffer, labels, placement.isX, shifts);

    glm::mat4 pixelProjection(0.0f);
    pixelProjection[0][0] = 2.0f / static_cast<float>(frame.windowWidth);
    pixelProjection[1][1] = 2.0f / static_cast<float>(frame.windowHeight);
    pixelProjection[2][2] = 1.0f;
    pixelProjection[3][3] = 1.0f;

    const ScopedEnable blend(GL_BLEND);
    m_atlas->activateAndBind(TickLabelProgram::kTextureUnit);
    m_program.bind();
    m_program.setTransform(transform);
    m_program.setPlacement(placement);
    m_program.setText(pixelProjection, color, placement.isX ? 1.0f : static_cast<float>(frame.heightProportion));
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A y label is centred on its tick: its edges lie half a pixel off when a digit's height is odd.
    const bool halfOff = !placement.isX && m_atlas->metrics().digitHeight % 2 != 0;
    m_program.setPixelGrid({static_cast<float>(viewport[2]), static_cast<float>(viewport[3])}, halfOff ? 0.5f : 0.0f);
    buffer.vao.bind();
    glDrawArrays(GL_TRIANGLES, 0, 6 * numChars);
    glBindVertexArray(0);
}

}  // namespace kestrel
