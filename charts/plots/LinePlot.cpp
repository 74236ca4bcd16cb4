#include "charts/plots/LinePlot.h"

#include "charts/shaders/ScopedEnable.h"

LinePlot::LinePlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs, BackendLineSettings settings,
                   StdPtrVector<float> y)
    : m_gl(gl),
      m_settings(std::move(settings)),
      m_program(programs.line(!m_settings.options.basicLine)),
      m_data(y),
      m_vao(gl),
      m_vertexBuffer(gl) {
    m_vao.bind();
    m_vertexBuffer.upload(y.data, y.size * sizeof(float), GL_STATIC_DRAW);
    m_vao.setVertexAttribute(0, 1);
}

void LinePlot::draw(const FrameContext& frame) {
    const ScopedEnable depth(m_gl, GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, static_cast<float>(frame.xMin), static_cast<float>(m_data.m_delta));
    m_program.setColor(m_settings.color);
    GLenum primitive = GL_LINE_STRIP;
    if (!m_settings.options.basicLine) {
        m_program.setMitredLine({static_cast<float>(m_settings.options.width / 100.0),
                                 static_cast<float>(m_settings.options.miterLimit),
                                 static_cast<float>(frame.aspectRatio), static_cast<float>(frame.heightProportion),
                                 static_cast<float>(frame.cellHeightShare), m_data.m_numDatapoints});
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    // Only the datapoints in view (and their neighbours, for the joints at the edges) are
    // submitted; the shaders take each vertex's index from gl_VertexID, so positions match
    // a draw of the whole series.
    const IndexRange range = frame.visibleRange(m_data.m_delta, m_data.getYData().size, 2);
    if (!range.empty()) {
        m_vao.bind();
        m_gl.glDrawArrays(primitive, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count()));
    }
}
