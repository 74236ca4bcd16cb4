/*
 * Draws a line from its datapoints or, when many of them fall on a pixel column, from an envelope
 * of runs made beforehand. Each draw asks the envelope first; if that offers no points, the
 * datapoints in view are taken from a small window buffer, which is refilled when it does not hold
 * them. Both ways end in one shared step that sets the view, colours and thickness. An update has
 * to reach the data view, the window and the envelope together, or they would show different
 * series.
 */
#include "charts/plots/LinePlot.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/LineProgram.h"
#include "charts/shaders/ContextResources.h"
#include "config/ArgumentChecks.h"
#include "config/PlotKindNames.h"

namespace kestrel {

// The colour is resolved from the options already moved into place, which works because options is
// declared before color and so is initialised first.
BackendLineSettings::BackendLineSettings(LineSettings s)
    : options(std::move(s)),
      color(utils_rgbaFromVector(options.color, ColorMessages::expansion)) {
    utils_checkPositive("The line width", options.width);
    utils_checkPositive("The miter limit", options.miterLimit);
    utils_checkPriceFormat(options.priceFormat);
}

LinePlot::LinePlot(ShaderPrograms& programs, const LineSettings& settings,
                   StdPtrVector<float> y)
    : m_settings(settings),
      m_programs(programs),
      m_data(y),
      m_envelope(y) {
    // Compiled with the plot so the first frame does not wait for it.
    m_programs.get<LineProgram>(!m_settings.options.basicLine, false);
}

std::unique_ptr<BasePlot> LinePlot::restyled(ContextResources& resources, const PlotSettings& settings) const {
    return std::make_unique<LinePlot>(resources.programs(), utils_settingsOf<LineSettings>(settings, kind()),
                                      m_data.getYData());
}

void LinePlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    const StdPtrVector<float> y{arrays[0], count};
    m_data.setSeries(y);
    // The window holds copies, so a change at or before its last entry makes it stale. A window of
    // 300 to 600, end excluded, survives an append from 600 but not a change from 599.
    if (m_window.reaches(from)) {
        m_window.clear();
    }
    m_envelope.update(y, from);
}

void LinePlot::draw(const FrameContext& frame) { drawLine(frame, {m_settings.color}); }

void LinePlot::drawSplit(const FrameContext& frame, const glm::vec4& above, const glm::vec4& below, float value) {
    drawLine(frame, {above, true, below, value});
}

void LinePlot::drawLine(const FrameContext& frame, const Look& look) {
    const ScopedEnable depth(GL_DEPTH_TEST);
    const bool mitred = !m_settings.options.basicLine;
    const LineEnvelope::Span envelope = m_envelope.spanFor(frame);
    if (envelope.pointCount > 0) {
        // Many points to a pixel column: the envelope's points in view, numbered from the
        // start of their level (the attribute is pointed there).
        constexpr int kStride = sizeof(LineEnvelope::Point);
        // An attribute keeps the buffer that is bound when it is set, and zooming can move the
        // level's start, so both attributes are pointed anew on each draw.
        m_envelopeVao.bind();
        m_envelope.buffer().bind();
        m_envelopeVao.setIntVertexAttribute(0, 1, kStride, envelope.levelStartBytes);
        m_envelopeVao.setVertexAttribute(1, 1, kStride, envelope.levelStartBytes + sizeof(std::int32_t));
        drawVertices(m_programs.get<LineProgram>(mitred, true), frame, look, envelope.firstPoint,
                     envelope.pointCount, envelope.levelPoints);
        return;
    }
    // Only the datapoints in view (and their neighbours, for the joints at the edges) are
    // submitted, from the window that holds them; the shaders take each vertex's index from
    // gl_VertexID and the window's first datapoint, so positions match a draw of the whole series.
    const IndexRange range = frame.visibleRange(m_data.getYData().size, 2);
    if (range.empty()) {
        return;
    }
    const Values values = valuesFor(range);
    m_vao.bind();
    values.buffer.bind();
    m_vao.setVertexAttribute(0, 1);
    const LineProgram& program = m_programs.get<LineProgram>(mitred, false);
    program.bind();
    // With a window based at 300 and a view from 400, the draw starts at vertex 100, and the base
    // brings the index back to 400.
    program.setIndexBase(static_cast<int>(values.base));
    drawVertices(program, frame, look, range.first - values.base, range.count(), m_data.m_numDatapoints);
}

// The contents and the base hold only until the next refill, so draw before asking for another
// range. A range of 400 to 500 in 1000 datapoints fills 300 to 600, so a pan to 450 to 550 copies
// nothing.
LinePlot::Values LinePlot::valuesFor(IndexRange range) {
    if (!m_window.holds(0, range)) {
        const StdPtrVector<float>& y = m_data.getYData();
        const IndexRange wide = SeriesWindow<float>::widened(range, y.size);
        m_window.fill(0, wide, y.data + wide.first);
    }
    return {m_window.buffer(), m_window.range().first};
}

void LinePlot::drawVertices(const LineProgram& program, const FrameContext& frame, const Look& look,
                            long long first, long long count, long long numVertices) {
    if (count <= 0) {
        return;
    }
    program.bind();
    program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    program.setColor(look.color);
    program.setSplit(look.split, look.splitValue, look.belowColor);
    GLenum primitive = GL_LINE_STRIP;
    if (!m_settings.options.basicLine) {
        program.setMitredLine({static_cast<float>(m_settings.options.width / 100.0),
                               static_cast<float>(m_settings.options.miterLimit), static_cast<float>(frame.aspectRatio),
                               static_cast<float>(frame.heightProportion), static_cast<float>(frame.cellHeightShare),
                               static_cast<int>(numVertices)});
        // An adjacency strip hands the geometry shader each segment with the vertex on either side
        // of it, so 10 vertices make 7 primitives.
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    glDrawArrays(primitive, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace kestrel
