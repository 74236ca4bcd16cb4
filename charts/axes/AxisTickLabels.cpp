#include "charts/axes/AxisTickLabels.h"

#include "config/Configs.h"
#include "scene/LinkedSubplot.h"
#include "scene/WindowViewportObject.h"

namespace {

constexpr int kInitialBufferFloats = 21000;  // 700 characters of 6 vertices of 5 floats
constexpr int kFloatsPerVertex = 5;

int fontPixelSize(const Configs& configs, const WindowViewportObject& viewport) {
    return static_cast<int>(viewport.pixelRatio() * configs.plotOptions.axisTickLabelFontSize);
}

}  // namespace

AxisTickLabels::AxisTickLabels(Configs& configs, LinkedSubplot& subplot, QOpenGLFunctions_3_3_Core& gl)
    : m_configs(configs),
      m_linkedSubplot(subplot),
      m_gl(gl),
      m_program("font_vertex.shader", "font_fragment.shader", gl),
      m_xVAO(gl),
      m_yVAO(gl),
      m_atlas(gl, GL_TEXTURE0, configs.plotOptions.axisTickLabelFont, fontPixelSize(configs, subplot.m_viewport)),
      m_yVBO(gl),
      m_xVBO(gl),
      m_yCapacity(kInitialBufferFloats),
      m_xCapacity(kInitialBufferFloats) {
    m_program.setupAndBindProgram();
    setupVAO(m_yVBO, m_yVAO);
    setupVAO(m_xVBO, m_xVAO);
}

void AxisTickLabels::setupVAO(BufferObject& vbo, VertexArrayObject& vao) {
    const std::vector<float> initial(kInitialBufferFloats, 1.0f);
    vao.setup();
    vbo.upload(initial.data(), initial.size() * sizeof(float), GL_DYNAMIC_DRAW);
    m_gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float), nullptr);
    m_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                               reinterpret_cast<const void*>(3 * sizeof(float)));
    m_gl.glEnableVertexAttribArray(0);
    m_gl.glEnableVertexAttribArray(1);
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    vao.unBind();
}

std::vector<float> AxisTickLabels::layoutLabels(const std::vector<std::string>& labels, const GlyphMetrics& metrics,
                                                bool isX, bool axisRight, int& written) {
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
                left -= labelWidth * 0.5f;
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

int AxisTickLabels::xWriteTextToBuffer(const std::vector<std::string>& labels, int) {
    return writeTextToBuffer(labels, m_xVBO, m_xCapacity, m_xVAO, true);
}

int AxisTickLabels::yWriteTextToBuffer(const std::vector<std::string>& labels, int) {
    return writeTextToBuffer(labels, m_yVBO, m_yCapacity, m_yVAO, false);
}

int AxisTickLabels::writeTextToBuffer(const std::vector<std::string>& labels, BufferObject& vbo, int& capacity,
                                      VertexArrayObject& vao, bool isX) {
    int written = 0;
    const std::vector<float> vertices =
        layoutLabels(labels, m_atlas.metrics(), isX, m_configs.plotOptions.axisRight, written);
    vao.bind();
    vbo.bind();
    const int needed = static_cast<int>(vertices.size());
    if (needed > capacity) {
        // More text than the buffer holds: grow it rather than write past its end.
        while (capacity < needed) {
            capacity *= 2;
        }
        vbo.upload(nullptr, static_cast<std::size_t>(capacity) * sizeof(float), GL_DYNAMIC_DRAW);
    }
    m_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                         vertices.data());
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    vao.unBind();
    return written;
}

void AxisTickLabels::drawXTickLabels(glm::mat4& transform, float startPos, float tickDelta, float axisPos,
                                     int numChars, int startAtLowestIdx) {
    m_xVAO.bind();
    draw(transform, startPos, tickDelta, axisPos, numChars, 1, startAtLowestIdx, 1.0);
    m_xVAO.unBind();
}

void AxisTickLabels::drawYTickLabels(glm::mat4& transform, float startPos, float tickDelta, float axisPos,
                                     int numChars, int startAtLowestIdx, double heightProportion) {
    m_yVAO.bind();
    draw(transform, startPos, tickDelta, axisPos, numChars, 0, startAtLowestIdx, heightProportion);
    m_yVAO.unBind();
}

void AxisTickLabels::draw(glm::mat4& transform, float startPos, float tickDelta, float axisPos, int numChars, int isX,
                          int startAtLowestIdx, double yHeightProportion) {
    m_gl.glEnable(GL_BLEND);
    m_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float width = static_cast<float>(m_linkedSubplot.m_viewport.windowWidth());
    const float height = static_cast<float>(m_linkedSubplot.m_viewport.windowHeight());
    m_atlas.activateAndBind();
    m_program.bind();

    glm::mat4 projection(0.0f);
    projection[0][0] = 2.0f / width;
    projection[1][1] = 2.0f / height;
    projection[2][2] = 1.0f;
    projection[3][3] = 1.0f;
    m_program.setUniform1f("axisPos", axisPos);
    m_program.setUniformMatrix4fc("axes_viewport_transform", transform);
    m_program.setUniform1f("startPos", startPos);
    m_program.setUniform1f("tickDelta", tickDelta);
    m_program.setUniformMatrix4fc("projection", projection);
    m_program.setUniform1i("text", 0);
    m_program.setUniform1i("isX", isX);
    m_program.setUniform1i("startAtLowestIdx", startAtLowestIdx);
    m_program.setUniform4f("fontColor",
                           isX ? m_linkedSubplot.m_xAxisSettings.fontColor : m_linkedSubplot.m_yAxisSettings.fontColor);
    m_program.setUniform1f("yHeightProportion", isX ? 1.0f : static_cast<float>(yHeightProportion));
    m_gl.glDrawArrays(GL_TRIANGLES, 0, 6 * numChars);

    m_program.unBind();
    m_gl.glBindVertexArray(0);
    m_atlas.unBind();
    m_gl.glDisable(GL_BLEND);
}
