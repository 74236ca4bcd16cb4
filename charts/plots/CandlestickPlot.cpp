#include "charts/plots/CandlestickPlot.h"

#include "charts/shaders/ScopedEnable.h"

#include <vector>

namespace {

constexpr int kInstanceStride = 4 * sizeof(float);  // open, close, low, high

std::vector<float> interleave(const CandlestickData& data) {
    const int n = data.m_numDatapoints;
    std::vector<float> instances(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        instances[4 * i] = data.m_open[i];
        instances[4 * i + 1] = data.m_close[i];
        instances[4 * i + 2] = data.m_low[i];
        instances[4 * i + 3] = data.m_high[i];
    }
    return instances;
}

}  // namespace

CandlestickPlot::CandlestickPlot(QOpenGLFunctions_3_3_Core& gl, ShaderPrograms& programs,
                                 BackendCandlestickSettings settings, const OhlcSeries& series)
    : m_gl(gl),
      m_programs(programs),
      m_settings(std::move(settings)),
      m_mode(m_settings.options.mode),
      m_data(series),
      m_instanceBuffer(gl),
      m_bodyBasisBuffer(gl, m_data.m_bodyBasis.data(), m_data.m_bodyBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_wickAndCapsBasisBuffer(gl, m_data.m_wickAndCapsBasis.data(), m_data.m_wickAndCapsBasis.size() * sizeof(float),
                               GL_STATIC_DRAW),
      m_singleLineBasisBuffer(gl, m_data.m_singleLineBasis.data(), m_data.m_singleLineBasis.size() * sizeof(float),
                              GL_STATIC_DRAW),
      m_bodyVao(gl),
      m_wickAndCapsVao(gl),
      m_singleLineVao(gl),
      m_lineModeVao(gl) {
    const std::vector<float> instances = interleave(m_data);
    m_instanceBuffer.upload(instances.data(), instances.size() * sizeof(float), GL_STATIC_DRAW);

    const std::vector<InstanceAttribute> perCandle = {{1, 2, kInstanceStride, 0},
                                                      {2, 2, kInstanceStride, 2 * sizeof(float)}};
    for (auto [vao, basis] : {std::pair{&m_bodyVao, &m_bodyBasisBuffer},
                              std::pair{&m_wickAndCapsVao, &m_wickAndCapsBasisBuffer},
                              std::pair{&m_singleLineVao, &m_singleLineBasisBuffer}}) {
        vao->setInstanceAttributes(m_instanceBuffer, perCandle);
        basis->bind();
        vao->setVertexAttribute(0, 2);
    }

    // The line modes read one candle per vertex.
    m_lineModeVao.bind();
    m_instanceBuffer.bind();
    for (const InstanceAttribute& a : perCandle) {
        m_lineModeVao.setVertexAttribute(a.location, a.components, a.strideBytes, a.offsetBytes);
    }

    // The candle program draws the bodies and the basic line; compiled with the plot so the
    // first frame does not wait for it.
    m_programs.candlestick(false);
}

void CandlestickPlot::setCommonUniforms(const CandlestickProgram& program, const FrameContext& frame,
                                        int instanceOffset) const {
    program.bind();
    program.setView(frame.projection, static_cast<float>(frame.xMin), static_cast<float>(m_data.m_delta));
    program.setInstanceOffset(instanceOffset);
    program.setColors(m_settings.upColor, m_settings.downColor);
    program.setWidthRatios(static_cast<float>(m_settings.options.candleWidthRatio),
                           static_cast<float>(m_settings.options.capWidthRatio));
}

void CandlestickPlot::draw(const FrameContext& frame) {
    const ScopedEnable depth(m_gl, GL_DEPTH_TEST);
    if (m_mode == CandlestickMode::lineOpen || m_mode == CandlestickMode::lineClose) {
        drawLine(frame);
    } else {
        drawCandles(frame);
    }
}

void CandlestickPlot::drawCandles(const FrameContext& frame) {
    const IndexRange candles = frame.visibleRange(m_data.m_delta, static_cast<std::size_t>(m_data.m_numDatapoints), 1);
    if (candles.empty()) {
        return;
    }
    const CandlestickProgram& program = m_programs.candlestick(false);
    // Candles are drawn from the first one in view; the shader adds the offset back.
    setCommonUniforms(program, frame, static_cast<int>(candles.first));
    program.setDrawMode(CandlestickProgram::body);
    m_bodyVao.drawInstances(GL_TRIANGLE_STRIP, 4, candles.first, candles.count());
    if (m_mode == CandlestickMode::full) {
        program.setDrawMode(CandlestickProgram::wickAndCaps);
        m_wickAndCapsVao.drawInstances(GL_LINES, 6, candles.first, candles.count());
        return;
    }
    program.setDrawMode(m_mode == CandlestickMode::noCaps ? CandlestickProgram::wick : CandlestickProgram::centreLine);
    m_singleLineVao.drawInstances(GL_LINES, 2, candles.first, candles.count());
}

void CandlestickPlot::drawLine(const FrameContext& frame) {
    const bool mitred = !m_settings.options.lineModeBasicLine;
    const CandlestickProgram& program = m_programs.candlestick(mitred);
    setCommonUniforms(program, frame, 0);
    program.setDrawMode(m_mode == CandlestickMode::lineOpen ? CandlestickProgram::openLine
                                                            : CandlestickProgram::closeLine);
    GLenum primitive = GL_LINE_STRIP;
    if (mitred) {
        program.setMitredLine({static_cast<float>(m_settings.options.lineModeLinewidth / 100.0),
                               static_cast<float>(m_settings.options.lineModeMiterLimit),
                               static_cast<float>(frame.aspectRatio), static_cast<float>(frame.heightProportion),
                               static_cast<float>(frame.cellHeightShare), m_data.m_numDatapoints});
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    const IndexRange points = frame.visibleRange(m_data.m_delta, static_cast<std::size_t>(m_data.m_numDatapoints), 2);
    if (!points.empty()) {
        m_lineModeVao.bind();
        m_gl.glDrawArrays(primitive, static_cast<GLint>(points.first), static_cast<GLsizei>(points.count()));
    }
}

void CandlestickPlot::cycleMode() {
    switch (m_mode) {
        case CandlestickMode::full:
            m_mode = CandlestickMode::noCaps;
            break;
        case CandlestickMode::noCaps:
            m_mode = CandlestickMode::bodyOnly;
            break;
        case CandlestickMode::bodyOnly:
            m_mode = CandlestickMode::lineOpen;
            break;
        case CandlestickMode::lineOpen:
            m_mode = CandlestickMode::lineClose;
            break;
        case CandlestickMode::lineClose:
            m_mode = CandlestickMode::full;
            break;
    }
}
