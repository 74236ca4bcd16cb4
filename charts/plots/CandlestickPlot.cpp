#include "charts/plots/CandlestickPlot.h"

#include "scene/LinkedSubplot.h"
#include "scene/WindowViewportObject.h"

#include <vector>

namespace {

constexpr GLsizei kInstanceStride = 4 * sizeof(float);  // open, close, low, high

enum DrawMode { body = 0, wickAndCaps = 1, wick = 2, centreLine = 3, openLine = 4, closeLine = 5 };

const void* byteOffset(long long bytes) { return reinterpret_cast<const void*>(static_cast<std::intptr_t>(bytes)); }

}  // namespace

CandlestickPlot::CandlestickPlot(Configs& configs, LinkedSubplot& subplot, BackendCandlestickSettings settings,
                                 QOpenGLFunctions_3_3_Core& gl, const float* open, std::size_t openSize,
                                 const float* high, std::size_t highSize, const float* low, std::size_t lowSize,
                                 const float* close, std::size_t closeSize)
    : m_configs(configs),
      m_subplot(subplot),
      m_settings(settings),
      m_mode(static_cast<int>(settings.mode)),
      m_gl(gl),
      m_candleProgram("candlestick_vertex.shader", "candlestick_fragment.shader", gl),
      m_mitredLineProgram("candlestick_vertex.shader", "candlestick_line_fragment.shader", "line_geometry.shader", gl),
      m_basicLineProgram("candlestick_vertex.shader", "candlestick_fragment.shader", gl),
      m_data(configs, open, openSize, high, highSize, low, lowSize, close, closeSize),
      m_instanceBuffer(gl),
      m_bodyBasisBuffer(gl),
      m_wickAndCapsBasisBuffer(gl),
      m_singleLineBasisBuffer(gl),
      m_bodyVao(gl),
      m_wickAndCapsVao(gl),
      m_singleLineVao(gl),
      m_lineModeVao(gl) {
    initializeAllBuffers();
    m_candleProgram.setupAndBindProgram();
    m_mitredLineProgram.setupAndBindProgram();
    m_basicLineProgram.setupAndBindProgram();
}

void CandlestickPlot::initializeAllBuffers() {
    const int n = m_data.m_numDatapoints;
    std::vector<float> instances(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        instances[4 * i] = m_data.m_open[i];
        instances[4 * i + 1] = m_data.m_close[i];
        instances[4 * i + 2] = m_data.m_low[i];
        instances[4 * i + 3] = m_data.m_high[i];
    }
    m_instanceBuffer.upload(instances.data(), instances.size() * sizeof(float), GL_STATIC_DRAW);

    const struct {
        VertexArrayObject& vao;
        BufferObject& buffer;
        const std::vector<float>& basis;
    } shapes[] = {{m_bodyVao, m_bodyBasisBuffer, m_data.m_bodyBasis},
                  {m_wickAndCapsVao, m_wickAndCapsBasisBuffer, m_data.m_wickAndCapsBasis},
                  {m_singleLineVao, m_singleLineBasisBuffer, m_data.m_singleLineBasis}};
    for (const auto& shape : shapes) {
        shape.vao.setup();
        shape.buffer.upload(shape.basis.data(), shape.basis.size() * sizeof(float), GL_STATIC_DRAW);
        m_gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        m_instanceBuffer.bind();
        pointInstanceAttributesAt(0);
        m_gl.glEnableVertexAttribArray(0);
        m_gl.glEnableVertexAttribArray(1);
        m_gl.glEnableVertexAttribArray(2);
        m_gl.glVertexAttribDivisor(1, 1);
        m_gl.glVertexAttribDivisor(2, 1);
    }

    m_lineModeVao.setup();
    m_instanceBuffer.bind();
    pointInstanceAttributesAt(0);
    m_gl.glEnableVertexAttribArray(1);
    m_gl.glEnableVertexAttribArray(2);
}

void CandlestickPlot::pointInstanceAttributesAt(long long first) {
    m_gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kInstanceStride, byteOffset(first * kInstanceStride));
    m_gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kInstanceStride,
                               byteOffset(first * kInstanceStride + 2 * sizeof(float)));
}

void CandlestickPlot::setCommonUniforms(Program& program, glm::mat4& ndcMatrix, const Camera& camera,
                                        int instanceOffset) {
    program.bind();
    program.setUniform1f("xDelta", static_cast<float>(m_data.m_delta));
    program.setUniformMatrix4fc("NDCMatrix", ndcMatrix);
    program.setUniform1f("offset", static_cast<float>(camera.m_xMin));
    program.setUniform1i("instanceOffset", instanceOffset);
    program.setUniform1i("lampMode", 0);
    program.setUniform4f("upColor", m_settings.upColor);
    program.setUniform4f("downColor", m_settings.downColor);
    program.setUniform1f("candleWidthRatio", static_cast<float>(m_settings.candleWidthRatio));
    program.setUniform1f("capWidthRatio", static_cast<float>(m_settings.capWidthRatio));
}

void CandlestickPlot::drawInstances(VertexArrayObject& vao, GLenum primitive, int vertices, int drawMode,
                                    const Camera::IndexRange& range) {
    m_candleProgram.setUniform1i("drawMode", drawMode);
    vao.bind();
    m_instanceBuffer.bind();
    pointInstanceAttributesAt(range.first);
    m_gl.glDrawArraysInstanced(primitive, 0, vertices, static_cast<GLsizei>(range.end - range.first));
}

void CandlestickPlot::draw(glm::mat4& ndcMatrix, Camera& camera) {
    m_gl.glEnable(GL_DEPTH_TEST);
    const std::size_t count = static_cast<std::size_t>(m_data.m_numDatapoints);
    // Candles are drawn from the first one in view; the shader adds instanceOffset back.
    const Camera::IndexRange candles = camera.visibleRange(m_data.m_delta, count, 1);
    setCommonUniforms(m_candleProgram, ndcMatrix, camera, static_cast<int>(candles.first));

    const CandlestickMode mode = static_cast<CandlestickMode>(m_mode);
    if (mode != CandlestickMode::lineOpen && mode != CandlestickMode::lineClose) {
        if (candles.end > candles.first) {
            drawInstances(m_bodyVao, GL_TRIANGLE_STRIP, 4, DrawMode::body, candles);
            if (mode == CandlestickMode::full) {
                drawInstances(m_wickAndCapsVao, GL_LINES, 6, DrawMode::wickAndCaps, candles);
            } else if (mode == CandlestickMode::noCaps) {
                drawInstances(m_singleLineVao, GL_LINES, 2, DrawMode::wick, candles);
            } else {
                drawInstances(m_singleLineVao, GL_LINES, 2, DrawMode::centreLine, candles);
            }
        }
        m_gl.glDisable(GL_DEPTH_TEST);
        return;
    }

    const int lineMode = mode == CandlestickMode::lineOpen ? DrawMode::openLine : DrawMode::closeLine;
    const Camera::IndexRange points = camera.visibleRange(m_data.m_delta, count, 2);
    GLenum primitive = GL_LINE_STRIP;
    if (m_settings.lineModeBasicLine) {
        setCommonUniforms(m_basicLineProgram, ndcMatrix, camera, 0);
        m_basicLineProgram.setUniform1i("drawMode", lineMode);
    } else {
        setCommonUniforms(m_mitredLineProgram, ndcMatrix, camera, 0);
        m_mitredLineProgram.setUniform1f("aspectRatio", static_cast<float>(camera.getAspectRatio()));
        m_mitredLineProgram.setUniform1f("yHeightProportion", static_cast<float>(m_subplot.m_heightProportion));
        m_mitredLineProgram.setUniform1f("subplotHeightProportion",
                                         static_cast<float>(m_subplot.m_viewport.subplotSizePercent().second));
        m_mitredLineProgram.setUniform1i("useColor", 1);
        m_mitredLineProgram.setUniform1i("drawMode", lineMode);
        m_mitredLineProgram.setUniform1f("width", static_cast<float>(m_settings.lineModeLinewidth / 100.0));
        m_mitredLineProgram.setUniform1f("miterLimit", static_cast<float>(m_settings.lineModeMiterLimit));
        m_mitredLineProgram.setUniform1i("numVertices", m_data.m_numDatapoints);
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    if (points.end > points.first) {
        m_lineModeVao.bind();
        m_gl.glDrawArrays(primitive, static_cast<GLint>(points.first), static_cast<GLsizei>(points.end - points.first));
    }
    m_gl.glDisable(GL_DEPTH_TEST);
}

void CandlestickPlot::cyclePlotType() {
    switch (static_cast<CandlestickMode>(m_mode)) {
        case CandlestickMode::full:
            m_mode = static_cast<int>(CandlestickMode::noCaps);
            break;
        case CandlestickMode::noCaps:
            m_mode = static_cast<int>(CandlestickMode::bodyOnly);
            break;
        case CandlestickMode::bodyOnly:
            m_mode = static_cast<int>(CandlestickMode::lineOpen);
            break;
        case CandlestickMode::lineOpen:
            m_mode = static_cast<int>(CandlestickMode::lineClose);
            break;
        case CandlestickMode::lineClose:
            m_mode = static_cast<int>(CandlestickMode::full);
            break;
    }
}
