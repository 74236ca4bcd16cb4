#include "charts/plots/BarPlot.h"

#include <cstdint>

BarPlot::BarPlot(Configs& configs, BackendBarSettings settings, QOpenGLFunctions_3_3_Core& gl, const float* y,
                 std::size_t count)
    : m_settings(settings),
      m_gl(gl),
      m_program("bar_vertex.shader", "bar_fragment.shader", gl),
      m_data(configs, settings.minValue, y, count),
      m_yBuffer(gl),
      m_barBasisBuffer(gl),
      m_lineBasisBuffer(gl),
      m_barsVao(gl),
      m_linesVao(gl) {
    initializeAllBuffers();
    m_program.setupAndBindProgram();
}

void BarPlot::initializeAllBuffers() {
    m_yBuffer.upload(m_data.m_y.data, m_data.m_y.size * sizeof(float), GL_STATIC_DRAW);
    const struct {
        VertexArrayObject& vao;
        BufferObject& buffer;
        const std::vector<float>& basis;
    } shapes[] = {{m_barsVao, m_barBasisBuffer, m_data.m_barBasis}, {m_linesVao, m_lineBasisBuffer, m_data.m_lineBasis}};
    for (const auto& shape : shapes) {
        shape.vao.setup();
        m_yBuffer.bind();
        m_gl.glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
        m_gl.glEnableVertexAttribArray(0);
        m_gl.glVertexAttribDivisor(0, 1);
        shape.buffer.upload(shape.basis.data(), shape.basis.size() * sizeof(float), GL_STATIC_DRAW);
        m_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        m_gl.glEnableVertexAttribArray(1);
    }
}

void BarPlot::drawInstances(VertexArrayObject& vao, GLenum primitive, int vertices, int drawMode,
                            const Camera::IndexRange& range) {
    vao.bind();
    // Point the per-bar value at the first bar in view: OpenGL 3.3 has no base instance.
    m_yBuffer.bind();
    m_gl.glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                               reinterpret_cast<const void*>(static_cast<std::intptr_t>(range.first * sizeof(float))));
    m_program.setUniform1i("drawMode", drawMode);
    m_gl.glDrawArraysInstanced(primitive, 0, vertices, static_cast<GLsizei>(range.end - range.first));
}

void BarPlot::draw(glm::mat4& ndcMatrix, Camera& camera) {
    m_gl.glEnable(GL_DEPTH_TEST);
    const Camera::IndexRange range =
        camera.visibleRange(m_data.m_delta, static_cast<std::size_t>(m_data.m_numDatapoints), 1);
    m_program.bind();
    m_program.setUniform1f("xDelta", static_cast<float>(m_data.m_delta));
    m_program.setUniformMatrix4fc("NDCMatrix", ndcMatrix);
    m_program.setUniform1f("offset", static_cast<float>(camera.m_xMin));
    m_program.setUniform1i("instanceOffset", static_cast<int>(range.first));
    m_program.setUniform1f("minValue", m_data.m_minValue);
    m_program.setUniform4f("color", m_settings.color);
    m_program.setUniform1f("widthRatio", static_cast<float>(m_settings.widthRatio));
    if (range.end > range.first) {
        drawInstances(m_barsVao, GL_TRIANGLE_STRIP, 4, 0, range);
        drawInstances(m_linesVao, GL_LINES, 2, 1, range);
    }
    m_gl.glDisable(GL_DEPTH_TEST);
}
