/*
 * Draws three filled kinds, told apart by the edge in FillData. Each public constructor checks its
 * settings and turns them into a Look, then hands over to the private one, which makes either a
 * LinePlot (area and baseline) or aggregated columns (fill between two). On each frame draw picks
 * a level of detail: level 0 fills segment by segment from segmentValues, higher ones go to
 * drawSpans, and the line, if there is one, is drawn last. updateSeries must pass a change on to
 * the line or to the columns and pair window, as both hold derived data.
 */
#include "charts/plots/FillPlot.h"

#include "charts/shaders/ContextResources.h"
#include "charts/shaders/ScopedEnable.h"
#include "config/ArgumentChecks.h"
#include "config/ColorUtils.h"
#include "config/PlotKindNames.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kestrel {

namespace {

// Ordered as a triangle strip: (0,0), (1,0), (0,1), (1,1) make the two triangles of a unit square,
// shared by the column and run instances.
const float kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};

glm::vec4 opaque(glm::vec4 color) {
    color.a = 1.0f;
    return color;
}

}  // namespace

// The colours are read from `options`, not from the moved-from `s`, so `options` has to stay the
// first member declared.
BackendAreaSettings::BackendAreaSettings(AreaSettings s)
    : options(std::move(s)),
      lineColor(utils_rgbaFromVector(options.lineColor, ColorMessages::operation)),
      topColor(utils_rgbaFromVector(options.topColor, ColorMessages::operation)),
      bottomColor(utils_rgbaFromVector(options.bottomColor, ColorMessages::operation)) {
    utils_checkPositive("The line width", options.lineWidth);
    utils_checkPriceFormat(options.priceFormat);
}

BackendBaselineSettings::BackendBaselineSettings(BaselineSettings s)
    : options(std::move(s)),
      aboveLineColor(utils_rgbaFromVector(options.aboveLineColor, ColorMessages::operation)),
      aboveFillColor(utils_rgbaFromVector(options.aboveFillColor, ColorMessages::operation)),
      belowLineColor(utils_rgbaFromVector(options.belowLineColor, ColorMessages::operation)),
      belowFillColor(utils_rgbaFromVector(options.belowFillColor, ColorMessages::operation)) {
    utils_checkRange("base", options.base, -3.0e38, 3.0e38);
    utils_checkPositive("The line width", options.lineWidth);
    utils_checkPriceFormat(options.priceFormat);
}

BackendFillSettings::BackendFillSettings(FillSettings s)
    : options(std::move(s)),
      firstAboveColor(utils_rgbaFromVector(options.firstAboveColor, ColorMessages::operation)),
      firstBelowColor(utils_rgbaFromVector(options.firstBelowColor, ColorMessages::operation)) {
    utils_checkPriceFormat(options.priceFormat);
}

PlotKind FillPlot::kind() const {
    switch (m_data.edge()) {
        case FillEdge::paneBottom: return PlotKind::area;
        case FillEdge::base: return PlotKind::baseline;
        case FillEdge::series: break;
    }
    return PlotKind::fillBetween;
}

// Same order as updateSeries takes them: the first series, then the second if there is one.
std::vector<const float*> FillPlot::currentArrays() const {
    if (m_data.edge() == FillEdge::series) {
        return {m_data.first().data, m_data.second().data};
    }
    return {m_data.first().data};
}

// Builds a new plot over the same arrays. The record is read as the type that belongs to the
// present kind, so a restyle does not turn one kind into another.
std::unique_ptr<BasePlot> FillPlot::restyled(ContextResources& resources, const PlotSettings& settings) const {
    switch (kind()) {
        case PlotKind::area:
            return std::make_unique<FillPlot>(resources.programs(), utils_settingsOf<AreaSettings>(settings, kind()),
                                              m_data.first());
        case PlotKind::baseline:
            return std::make_unique<FillPlot>(resources.programs(),
                                              utils_settingsOf<BaselineSettings>(settings, kind()), m_data.first());
        default:
            return std::make_unique<FillPlot>(resources.programs(), utils_settingsOf<FillSettings>(settings, kind()),
                                              m_data.first(), m_data.second());
    }
}

// The lambda runs while the delegated constructor's arguments are made, so a bad record throws
// before any of the plot's GL objects exist.
FillPlot::FillPlot(ShaderPrograms& programs, const AreaSettings& settings, StdPtrVector<float> y)
    : FillPlot(programs, settings,
               [&] {
                   const BackendAreaSettings s(settings);
                   Look look{"Area", s.options.name, {s.topColor, s.bottomColor, s.topColor, s.bottomColor}};
                   look.line = true;
                   look.aboveLineColor = look.belowLineColor = s.lineColor;
                   look.lineWidth = s.options.lineWidth;
                   return look;
               }(),
               FillData(y, {}, FillEdge::paneBottom, 0.0f)) {}

FillPlot::FillPlot(ShaderPrograms& programs, const BaselineSettings& settings, StdPtrVector<float> y)
    : FillPlot(programs, settings,
               [&] {
                   const BackendBaselineSettings s(settings);
                   Look look{"Baseline", s.options.name,
                             {s.aboveFillColor, s.aboveFillColor, s.belowFillColor, s.belowFillColor}};
                   look.line = true;
                   look.aboveLineColor = s.aboveLineColor;
                   look.belowLineColor = s.belowLineColor;
                   look.lineWidth = s.options.lineWidth;
                   return look;
               }(),
               FillData(y, {}, FillEdge::base, settings.base)) {}

FillPlot::FillPlot(ShaderPrograms& programs, const FillSettings& settings, StdPtrVector<float> first,
                   StdPtrVector<float> second)
    : FillPlot(programs, settings,
               [&] {
                   // `look.line` stays false, which makes the private constructor build columns
                   // and leaves m_line null.
                   const BackendFillSettings s(settings);
                   Look look{"Fill", s.options.name,
                             {s.firstAboveColor, s.firstAboveColor, s.firstBelowColor, s.firstBelowColor}};
                   look.firstName = s.options.firstName;
                   look.secondName = s.options.secondName;
                   return look;
               }(),
               FillData(first, second, FillEdge::series, 0.0f)) {}

FillPlot::FillPlot(ShaderPrograms& programs, PlotSettings record, Look look, FillData data)
    : m_programs(programs),
      m_record(std::move(record)),
      m_look(std::move(look)),
      m_data(std::move(data)),
      m_cornerBuffer(kCorners, sizeof(kCorners), GL_STATIC_DRAW) {
    // m_line doubles as the switch between the two data paths: later methods test it to choose
    // between envelope runs and columns. It reads the same first array as m_data.
    if (m_look.line) {
        LineSettings line;
        line.width = m_look.lineWidth;
        line.color = {m_look.aboveLineColor.r, m_look.aboveLineColor.g, m_look.aboveLineColor.b,
                      m_look.aboveLineColor.a};
        m_line = std::make_unique<LinePlot>(programs, line, m_data.first());
    }
    const int stride = floatsPerDatapoint() * static_cast<int>(sizeof(float));
    // Both attributes read one buffer, a datapoint apart, so instance i sees the edges of
    // datapoints i and i + 1. For a fill between two the stride is 8 bytes and attribute 1 starts
    // at byte 8.
    m_segmentsVao.setInstanceAttributes({{0, floatsPerDatapoint(), stride, 0}, {1, floatsPerDatapoint(), stride, stride}});
    if (m_line) {
        // A run's four values, each after its point's index.
        constexpr int kRun = sizeof(LineEnvelope::Run);
        constexpr int kPoint = sizeof(LineEnvelope::Point);
        constexpr int kValue = offsetof(LineEnvelope::Point, value);
        m_runsVao.setInstanceAttributes({{0, 1, kRun, kValue},
                                         {2, 1, kRun, kPoint + kValue},
                                         {3, 1, kRun, 2 * kPoint + kValue},
                                         {4, 1, kRun, 3 * kPoint + kValue}});
        // setVertexAttribute is given no buffer and works on the bound one, so the corners must be
        // bound right before it. The run attributes skip location 1 to leave it to them.
        m_cornerBuffer.bind();
        m_runsVao.setVertexAttribute(1, 2);
    } else {
        m_columns.build(m_data.m_numDatapoints, Columns{m_data});
        m_columnsVao.setInstanceAttributes({{0, 4, sizeof(Column), 0}});
        m_cornerBuffer.bind();
        m_columnsVao.setVertexAttribute(1, 2);
    }
    // Compiled with the plot so the first frame does not wait for them.
    m_programs.get<FillProgram>(false);
    m_programs.get<FillProgram>(true, m_line != nullptr);
}

// Puts the span on one side only: 5 and 3 give above 3 to 5, while 2 and 4 give below 2 to 4.
// Equal edges count as above, and a gap in either edge leaves both sides empty.
FillPlot::Column FillPlot::columnOf(float first, float second) {
    Column column;
    if (!std::isfinite(first) || !std::isfinite(second)) {
        return column;
    }
    ValueRange& side = first >= second ? column.above : column.below;
    side.widenLow(std::fmin(first, second));
    side.widenHigh(std::fmax(first, second));
    return column;
}

FillPlot::Column FillPlot::Columns::datapoint(std::size_t i) const {
    const float first = data.first().data[i];
    // An area's span reaches the pane's bottom, which the shader places.
    return columnOf(first, data.edge() == FillEdge::paneBottom ? first : data.secondAt(i));
}

// The sides are merged apart, so a run in which the edges cross keeps a span on each: the pairs 5,
// 3 and 2, 4 give above 3 to 5 and below 2 to 4.
FillPlot::Column FillPlot::Columns::merge(const Column* run, std::size_t count) {
    Column merged;
    for (std::size_t i = 0; i < count; ++i) {
        merged.above.widen(run[i].above);
        merged.below.widen(run[i].below);
    }
    return merged;
}

LinePlot::Values FillPlot::segmentValues(IndexRange range) {
    if (m_line) {
        return m_line->valuesFor(range);
    }
    // The window is refilled only when it lacks the range, and then wider than asked so that small
    // pans reuse it. If it starts at datapoint 100, datapoint 150 sits at entry 50, and the
    // returned base of 100 lets draw find it.
    if (!m_pairs.holds(0, range)) {
        const IndexRange wide = SeriesWindow<EdgePair>::widened(range, static_cast<std::size_t>(m_data.m_numDatapoints));
        std::vector<EdgePair> pairs(static_cast<std::size_t>(wide.count()));
        for (long long i = wide.first; i < wide.end; ++i) {
            const auto at = static_cast<std::size_t>(i);
            pairs[static_cast<std::size_t>(i - wide.first)] = {m_data.first().data[at], m_data.second().data[at]};
        }
        m_pairs.fill(0, wide, pairs.data());
    }
    return {m_pairs.buffer(), m_pairs.range().first};
}

// The new arrays go into m_data first, because Columns reads them through it. Only the pointers
// are kept and later frames read through them, so the arrays must stay alive until they are
// replaced.
void FillPlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    const StdPtrVector<float> first{arrays[0], count};
    m_data.setSeries(first, m_data.edge() == FillEdge::series ? StdPtrVector<float>{arrays[1], count}
                                                              : StdPtrVector<float>{});
    if (m_line) {
        m_line->updateSeries({arrays[0]}, count, from);
    } else {
        if (m_pairs.reaches(from)) {
            m_pairs.clear();
        }
        m_columns.update(count, from, Columns{m_data});
    }
}

FillProgram::EdgeKind FillPlot::edgeKind() const {
    switch (m_data.edge()) {
        case FillEdge::paneBottom:
            return FillProgram::paneBottom;
        case FillEdge::base:
            return FillProgram::base;
        case FillEdge::series:
            break;
    }
    return FillProgram::series;
}

void FillPlot::draw(const FrameContext& frame) {
    // Fills are see-through and write no depth: the plots drawn after them stay whole.
    {
        const ScopedEnable blend(GL_BLEND);
        // A little below the view, so that no row of the pane stays unfilled.
        const auto paneBottom = static_cast<float>(frame.yMin - frame.yOrigin - (frame.yMax - frame.yMin));
        std::size_t level = 0;
        if (m_line) {
            // Runs of 4 have no envelope: their segments are drawn as they are.
            const DetailLevels& runs = m_line->envelope().layout();
            const std::size_t wanted = runs.levelFor(frame);
            // A level finer than kFirstLevel, or an envelope too short to have that level, falls
            // back to segments. A level beyond the last is clamped: with 5 levels, 7 becomes 4.
            level = wanted < LineEnvelope::kFirstLevel || runs.levels() <= LineEnvelope::kFirstLevel
                        ? 0
                        : std::min(wanted, runs.levels() - 1);
        } else {
            level = m_columns.layout().levelFor(frame);
        }
        if (level == 0) {
            const IndexRange range = frame.visibleRange(static_cast<std::size_t>(m_data.m_numDatapoints), 2);
            // n datapoints bound n - 1 segments: 5 give 4, and one or none leaves nothing to draw.
            const long long segments = range.count() - 1;
            if (segments > 0) {
                const FillProgram& program = m_programs.get<FillProgram>(false);
                program.bind();
                program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
                program.setPlacement({frame.relativeX(static_cast<double>(range.first)), 1.0f, 0});
                program.setFill(m_look.colors, edgeKind(), m_data.base(), paneBottom);
                const LinePlot::Values values = segmentValues(range);
                // The first instance counts from the buffer's entry 0, which is datapoint
                // values.base: a range from 150 with base 100 starts at 50.
                m_segmentsVao.drawInstances(values.buffer, GL_TRIANGLES, 6, range.first - values.base, segments);
            }
        } else {
            drawSpans(frame, level, paneBottom);
        }
    }
    if (!m_line) {
        return;
    }
    if (m_data.edge() != FillEdge::base) {
        m_line->draw(frame);
        return;
    }
    // A baseline's line changes colour where it crosses the base.
    const bool below = frame.logY && m_data.base() <= 0.0f;
    // A log axis has no place for a base of zero or less. The split then goes far below the view,
    // so the whole line keeps its above colour; otherwise the base is mapped to the axis and made
    // relative to the view's origin.
    const float base = below ? -1.0e30f : frame.relativeY(FrameContext::toAxis(m_data.base(), frame.logY));
    m_line->drawSplit(frame, m_look.aboveLineColor, m_look.belowLineColor, base);
}

// Expects a level above 0, since draw handles level 0 itself. The layout must be the one the level
// was chosen from: the envelope's with a line, the columns' without.
void FillPlot::drawSpans(const FrameContext& frame, std::size_t level, float paneBottom) {
    const DetailLevels& layout = m_line ? m_line->envelope().layout() : m_columns.layout();
    const DetailLevels::Placement placed = layout.place(frame, level, 1);
    const long long count = placed.range.count();
    if (count <= 0) {
        return;
    }
    const FillProgram& program = m_programs.get<FillProgram>(true, m_line != nullptr);
    program.bind();
    program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    program.setPlacement({placed.firstX, placed.spacing, 0});
    program.setFill(m_look.colors, edgeKind(), m_data.base(), paneBottom);
    // Each side is a separate pass over the same instances, with setPart telling the shader which
    // one; an area needs just one pass.
    const auto draw = [&](VertexArrayObject& vao, const BufferObject& buffer, long long first) {
        for (int part = 0; part < parts(); ++part) {
            program.setPart(part);
            vao.drawInstances(buffer, GL_TRIANGLE_STRIP, 4, first, count);
        }
    };
    if (m_line) {
        // Levels lie one after another in the envelope's buffer: if a level starts at entry 1000
        // and its first visible run is 20, drawing starts at 1020.
        draw(m_runsVao, m_line->envelope().buffer(), static_cast<long long>(layout.start(level)) + placed.range.first);
    } else {
        // The slice may be a stored level or the small window, so at() has to translate the index:
        // in a window that starts at entry 40, entry 60 is at 20.
        const auto slice = m_columns.slice(level, placed.range, Columns{m_data});
        draw(m_columnsVao, slice.buffer, slice.at(placed.range.first));
    }
}

std::pair<glm::vec4, glm::vec4> FillPlot::legendColors() const {
    if (m_data.edge() == FillEdge::paneBottom) {
        return {opaque(m_look.colors.aboveTop), opaque(m_look.colors.aboveTop)};
    }
    return {opaque(m_look.colors.aboveTop), opaque(m_look.colors.belowTop)};
}

// FillData returns OhlcValues only for a fill between two, with the first series as open and the
// second as close; a single number goes to the base class.
std::vector<PopupLine> FillPlot::popupLines(const std::variant<OhlcValues, double>& value) const {
    if (const auto* both = std::get_if<OhlcValues>(&value)) {
        return {{m_look.firstName, both->open}, {m_look.secondName, both->close}};
    }
    return BasePlot::popupLines(value);
}

}  // namespace kestrel
