#include "charts/plots/LinePlot.h"

#include "scene/Camera.h"
#include "scene/LinkedSubplot.h"
#include "scene/WindowViewportObject.h"


LinePlot::LinePlot(Configs& configs, BackendLineSettings settings, LinkedSubplot& subplot,
                   QOpenGLFunctions_3_3_Core& gl, const float* y, std::size_t count)
    : m_settings(settings),
      m_subplot(subplot),
      m_gl(gl),
      m_mitredProgram("line_vertex.shader", "line_fragment.shader", "line_geometry.shader", gl),
      m_basicProgram("line_vertex.shader", "line_fragment.shader", gl),
      m_data(configs, y, count),
      m_vertexBuffer(gl),
      m_vao(gl) {
    initializeAllBuffers();
    m_mitredProgram.setupAndBindProgram();
    m_basicProgram.setupAndBindProgram();
}

void LinePlot::initializeAllBuffers() {
    m_vao.setup();
    const StdPtrVector<float>& y = m_data.getYData();
    m_vertexBuffer.upload(y.data, y.size * sizeof(float), GL_STATIC_DRAW);
    m_gl.glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    m_gl.glEnableVertexAttribArray(0);
}

void LinePlot::draw(glm::mat4& ndcMatrix, Camera& camera) {
    m_gl.glEnable(GL_DEPTH_TEST);
    const float xDelta = static_cast<float>(m_data.m_delta);
    const float offset = static_cast<float>(camera.m_xMin);
    GLenum primitive = GL_LINE_STRIP;
    if (m_settings.basicLine) {
        m_basicProgram.bind();
        m_basicProgram.setUniform1f("xDelta", xDelta);
        m_basicProgram.setUniformMatrix4fc("NDCMatrix", ndcMatrix);
        m_basicProgram.setUniform1f("offset", offset);
        m_basicProgram.setUniform4f("color", m_settings.color);
    } else {
        m_mitredProgram.bind();
        m_mitredProgram.setUniform1f("xDelta", xDelta);
        m_mitredProgram.setUniformMatrix4fc("NDCMatrix", ndcMatrix);
        m_mitredProgram.setUniform1f("offset", offset);
        m_mitredProgram.setUniform1f("aspectRatio", static_cast<float>(camera.getAspectRatio()));
        m_mitredProgram.setUniform4f("color", m_settings.color);
        m_mitredProgram.setUniform1f("width", static_cast<float>(m_settings.width / 100.0));
        m_mitredProgram.setUniform1f("miterLimit", static_cast<float>(m_settings.miterLimit));
        m_mitredProgram.setUniform1f("yHeightProportion", static_cast<float>(m_subplot.m_heightProportion));
        m_mitredProgram.setUniform1i("numVertices", static_cast<int>(m_data.getYData().size));
        m_mitredProgram.setUniform1f("subplotHeightProportion",
                                     static_cast<float>(m_subplot.m_viewport.subplotSizePercent().second));
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    // Only the datapoints in view (and their neighbours, for the joints at the edges) are
    // submitted; the shaders take each vertex's index from gl_VertexID, so positions match
    // a draw of the whole series.
    const Camera::IndexRange range = camera.visibleRange(m_data.m_delta, m_data.getYData().size, 2);
    if (range.end > range.first) {
        m_vao.bind();
        m_gl.glDrawArrays(primitive, static_cast<GLint>(range.first), static_cast<GLsizei>(range.end - range.first));
    }
    m_gl.glDisable(GL_DEPTH_TEST);
}
