#include "charts/plots/BarPlot.h"

#include "charts/shaders/ScopedEnable.h"

BarPlot::BarPlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, BackendBarSettings settings,
                 StdPtrVector<float> y)
    : m_gl(gl),
      m_settings(std::move(settings)),
      m_program(programs.bar()),
      m_data(y, m_settings.options.minValue),
      m_yBuffer(gl, y.data, y.size * sizeof(float), GL_STATIC_DRAW),
      m_barBasisBuffer(gl, m_data.m_barBasis.data(), m_data.m_barBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_lineBasisBuffer(gl, m_data.m_lineBasis.data(), m_data.m_lineBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_barsVao(gl),
      m_linesVao(gl) {
    for (auto [vao, basis] : {std::pair{&m_barsVao, &m_barBasisBuffer}, std::pair{&m_linesVao, &m_lineBasisBuffer}}) {
        vao->setInstanceAttributes(m_yBuffer, {{0, 1, sizeof(float), 0}});
        basis->bind();
        vao->setVertexAttribute(1, 2);
    }
}

void BarPlot::draw(const FrameContext& frame) {
    const IndexRange range = frame.visibleRange(m_data.m_delta, static_cast<std::size_t>(m_data.m_numDatapoints), 1);
    if (range.empty()) {
        return;
    }
    const ScopedEnable depth(m_gl, GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, static_cast<float>(frame.xMin), static_cast<float>(m_data.m_delta));
    m_program.setBars(m_settings.color, m_data.m_minValue, static_cast<float>(m_settings.options.widthRatio));
    // Bars are drawn from the first one in view; the shader adds the offset back.
    m_program.setInstanceOffset(static_cast<int>(range.first));
    m_program.setDrawMode(BarProgram::bars);
    m_barsVao.drawInstances(GL_TRIANGLE_STRIP, 4, range.first, range.count());
    m_program.setDrawMode(BarProgram::leftEdges);
    m_linesVao.drawInstances(GL_LINES, 2, range.first, range.count());
}
