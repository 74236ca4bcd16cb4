/*
 * Draws a price series as candles or as a line through opens or closes, merging neighbouring
 * candles once they fall below a pixel. The constructor checks the settings, takes views on the
 * four price arrays and builds one of two level buffers: plain candles, or candles with a palette
 * index. Each draw picks a level of detail, asks that buffer for the slice in view and issues
 * instanced or line draws from it. The same Candles object supplies single datapoints and their
 * merges, so the data views must be current before the levels are updated.
 */
#include "charts/plots/CandlestickPlot.h"

#include "config/PlotKindNames.h"
#include "charts/shaders/ContextResources.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/CandlestickProgram.h"
#include "config/ArgumentChecks.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace kestrel {

// First open, last close, lowest low and highest high of a run (in the colour of the candle
// it closes with); NaN values are skipped, so only a run of nothing but NaN gives NaN (and
// draws nothing).
template <class Entry>
Entry CandlestickPlot::Candles<Entry>::none() {
    // NaN marks a value as not yet found: absorb replaces it with the first real number it meets.
    // Starting from zero instead would leave a false low of 0 under positive prices.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Entry merged{};
    if constexpr (std::is_same_v<Entry, ColoredCandle>) {
        merged.candle = {nan, nan, nan, nan};
    } else {
        merged = {nan, nan, nan, nan};
    }
    return merged;
}

// Takes the next candle of a run into the aggregate, which depends on order: the open is kept from
// the earliest candle and the close from the latest. Candles (open, close, low, high) of (10, 12,
// 9, 13) and then (12, 11, 8, 12) give (10, 11, 8, 13).
template <class Entry>
void CandlestickPlot::Candles<Entry>::absorb(Entry& merged, const Entry& next) {
    const auto candleOf = [](auto& entry) -> auto& {
        if constexpr (std::is_same_v<Entry, ColoredCandle>) {
            return entry.candle;
        } else {
            return entry;
        }
    };
    Candle& c = candleOf(merged);
    const Candle& r = candleOf(next);
    if (std::isnan(c.open)) {
        c.open = r.open;
    }
    // Colour and close move together, so a trailing candle with a NaN close changes neither and
    // the aggregate keeps the colour of the candle its close came from.
    if (!std::isnan(r.close)) {
        c.close = r.close;
        if constexpr (std::is_same_v<Entry, ColoredCandle>) {
            merged.color = next.color;
        }
    }
    // As fmin and fmax, without their library calls (this runs for every candle).
    c.low = r.low < c.low || std::isnan(c.low) ? r.low : c.low;
    // A comparison with NaN is false, so a NaN in the next candle leaves a found value alone; the
    // isnan test covers the other side, where nothing has been found yet.
    c.high = r.high > c.high || std::isnan(c.high) ? r.high : c.high;
}

template <class Entry>
Entry CandlestickPlot::Candles<Entry>::merge(const Entry* run, std::size_t count) {
    Entry merged = none();
    for (std::size_t i = 0; i < count; ++i) {
        absorb(merged, run[i]);
    }
    return merged;
}

// Builds each candle from the four price arrays as it goes, where merge reads entries already
// made. Both fold through absorb in series order from the same start. The caller keeps first +
// count within the series, as nothing here checks it.
template <class Entry>
Entry CandlestickPlot::Candles<Entry>::run(std::size_t first, std::size_t count) const {
    Entry merged = none();
    for (std::size_t i = first; i < first + count; ++i) {
        absorb(merged, datapoint(i));
    }
    return merged;
}

// Describes one stored entry to the vertex array; location 0 is left for the basis shape. A plain
// candle has stride 16 with pairs at offsets 0 and 8, a coloured one stride 20 with its index at
// offset 16. The order of the fields in Candle is therefore part of this layout, and moving one
// needs a change here and in the shaders.
template <class Entry>
std::vector<InstanceAttribute> CandlestickPlot::attributesOf() {
    // Open and close, then low and high, then (colours per candle) the colour index.
    constexpr int stride = sizeof(Entry);
    std::vector<InstanceAttribute> attributes{{1, 2, stride, 0}, {2, 2, stride, 2 * sizeof(float)}};
    if constexpr (std::is_same_v<Entry, ColoredCandle>) {
        attributes.push_back({3, 1, stride, offsetof(ColoredCandle, color), true});
    }
    return attributes;
}

// The record is moved into options first, and the colours are then read from options, not from the
// emptied parameter. This relies on options being declared before the other members.
BackendCandlestickSettings::BackendCandlestickSettings(CandlestickSettings s, bool indexed)
    : options(std::move(s)),
      upColor(utils_rgbaFromVector(options.upColor, ColorMessages::operation)),
      downColor(utils_rgbaFromVector(options.downColor, ColorMessages::operation)),
      palette(ColorPalette::colorsOf(options.palette, indexed)) {
    utils_checkRange("The candlestick mode", static_cast<int>(options.mode), 0, 4);
    utils_checkRange("candleWidthRatio", options.candleWidthRatio, 0.01, 1.0);
    utils_checkRange("capWidthRatio", options.capWidthRatio, 0.0, 1.0);
    utils_checkPositive("The line mode line width", options.lineModeLinewidth);
    utils_checkPositive("The line mode miter limit", options.lineModeMiterLimit);
    utils_checkPriceFormat(options.priceFormat);
}

// Makes a new plot over the same price arrays and colour index, copying no prices here. The mode
// comes from the new settings, so one reached by cycleMode is not carried over. If this plot has a
// colour index, settings with an empty palette are refused.
std::unique_ptr<BasePlot> CandlestickPlot::restyled(ContextResources& resources, const PlotSettings& settings) const {
    return std::make_unique<CandlestickPlot>(resources.programs(),
                                             utils_settingsOf<CandlestickSettings>(settings, kind()),
                                             OhlcSeries{m_data.m_open, m_data.m_high, m_data.m_low, m_data.m_close},
                                             m_palette.index());
}

std::optional<LastValueTag> CandlestickPlot::lastValueTag() const {
    const std::size_t n = m_data.m_close.size;
    if (!m_settings.options.lastPriceTag || n == 0) {
        return std::nullopt;
    }
    const float close = m_data.m_close.data[n - 1];
    // The comparison is strict, so a candle that closes exactly at its open gets the down colour,
    // as does one with a NaN on either side.
    return LastValueTag{close, close > m_data.m_open.data[n - 1] ? m_settings.upColor : m_settings.downColor};
}

// A value that holds a single number rather than four prices is left to the base class.
std::vector<PopupLine> CandlestickPlot::popupLines(const std::variant<OhlcValues, double>& value) const {
    const OhlcValues* c = std::get_if<OhlcValues>(&value);
    if (c == nullptr) {
        return BasePlot::popupLines(value);
    }
    return {{"Open", c->open}, {"High", c->high}, {"Low", c->low}, {"Close", c->close}};
}

std::vector<PopupLine> CandlestickPlot::compactLines(const std::variant<OhlcValues, double>& value) const {
    std::vector<PopupLine> lines = popupLines(value);
    for (PopupLine& line : lines) {
        // One letter is enough to tell the four prices apart: O, H, L and C. Lines that came from
        // the base class are shortened in the same way.
        line.label = line.label.substr(0, 1);
    }
    return lines;
}

std::optional<double> CandlestickPlot::closeOf(const std::variant<OhlcValues, double>& value) const {
    const OhlcValues* c = std::get_if<OhlcValues>(&value);
    return c != nullptr ? std::optional<double>(c->close) : std::nullopt;
}

// The initialisers depend on the order of the members: the settings are checked before data or GL
// buffers are made, and data and palette exist before the body builds levels from them. A non-null
// colour index decides for the plot's whole life which level buffer is filled.
CandlestickPlot::CandlestickPlot(ShaderPrograms& programs, const CandlestickSettings& settings,
                                 const OhlcSeries& series, StdPtrVector<std::uint8_t> colorIndex)
    : m_programs(programs),
      m_settings(settings, colorIndex.data != nullptr),
      m_mode(m_settings.options.mode),
      m_data(series),
      m_palette(m_settings.palette, colorIndex),
      m_bodyBasisBuffer(m_data.m_bodyBasis.data(), m_data.m_bodyBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_wickAndCapsBasisBuffer(m_data.m_wickAndCapsBasis.data(), m_data.m_wickAndCapsBasis.size() * sizeof(float),
                               GL_STATIC_DRAW),
      m_singleLineBasisBuffer(m_data.m_singleLineBasis.data(), m_data.m_singleLineBasis.size() * sizeof(float),
                              GL_STATIC_DRAW) {
    const bool colored = m_palette.active();
    if (colored) {
        m_coloredLevels.build(series.size(), candles<ColoredCandle>());
    } else {
        m_levels.build(series.size(), candles<Candle>());
    }

    const std::vector<InstanceAttribute> perCandle = colored ? attributesOf<ColoredCandle>() : attributesOf<Candle>();
    for (auto [vao, basis] : {std::pair{&m_bodyVao, &m_bodyBasisBuffer},
                              std::pair{&m_wickAndCapsVao, &m_wickAndCapsBasisBuffer},
                              std::pair{&m_singleLineVao, &m_singleLineBasisBuffer}}) {
        // A vertex attribute remembers the buffer bound when it is set, so the basis buffer has to
        // be bound directly before attribute 0 is pointed at it.
        vao->setInstanceAttributes(perCandle);
        basis->bind();
        vao->setVertexAttribute(0, 2);
    }

    // The line modes read one candle per vertex; their attributes are set for each draw.

    // The candle program draws the bodies and the basic line; compiled with the plot so the
    // first frame does not wait for it.
    m_programs.get<CandlestickProgram>(false);
}

// Takes the arrays in the order open, high, low, close and does not check them; checkUpdate does
// that. With an active palette the levels also read a colour for each candle, so the colour index
// must already cover count entries when this is called.
void CandlestickPlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    m_data.setSeries({{arrays[0], count}, {arrays[1], count}, {arrays[2], count}, {arrays[3], count}});
    if (m_palette.active()) {
        m_coloredLevels.update(count, from, candles<ColoredCandle>());
    } else {
        m_levels.update(count, from, candles<Candle>());
    }
}

void CandlestickPlot::setCommonUniforms(const CandlestickProgram& program, const FrameContext& frame,
                                        const EvenPlacement& placement) const {
    // Uniforms go to the program in use, so it is bound before any is set. The draw mode is left
    // to the callers, as one set of common uniforms serves several draws.
    program.bind();
    program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    program.setPlacement(placement);
    program.setColors(m_settings.upColor, m_settings.downColor);
    program.setPalette(m_palette.active());
    m_palette.bind();
    program.setWidthRatios(static_cast<float>(m_settings.options.candleWidthRatio),
                           static_cast<float>(m_settings.options.capWidthRatio));
}

// Chooses the level buffer that the constructor filled; the other was never built and has nothing
// to draw.
void CandlestickPlot::draw(const FrameContext& frame) {
    const ScopedEnable depth(GL_DEPTH_TEST);
    if (m_mode == CandlestickMode::lineOpen || m_mode == CandlestickMode::lineClose) {
        if (m_palette.active()) {
            drawLine(frame, m_coloredLevels);
        } else {
            drawLine(frame, m_levels);
        }
    } else if (m_palette.active()) {
        drawCandles(frame, m_coloredLevels);
    } else {
        drawCandles(frame, m_levels);
    }
}

template <class Entry>
void CandlestickPlot::drawCandles(const FrameContext& frame, LevelBuffer<Entry>& levels) {
    // Several candles to a pixel: aggregates of them, about a pixel wide.
    const std::size_t level = levels.layout().levelFor(frame);
    // The margin of one keeps a candle whose middle lies just outside the view while part of its
    // body reaches in.
    const DetailLevels::Placement candles = levels.layout().place(frame, level, 1);
    const long long count = candles.range.count();
    if (count <= 0) {
        return;
    }
    // The local variable candles hides the member template of that name, hence the explicit this.
    const auto slice = levels.slice(level, candles.range, this->candles<Entry>());
    const long long first = slice.at(candles.range.first);
    const CandlestickProgram& program = m_programs.get<CandlestickProgram>(false);
    // Instance numbers in a shader start at 0 whichever instance is drawn first, so the candle at
    // firstX is number 0. The line modes differ here.
    setCommonUniforms(program, frame, {candles.firstX, candles.spacing, 0});
    program.setDrawMode(CandlestickProgram::body);
    m_bodyVao.drawInstances(slice.buffer, GL_TRIANGLE_STRIP, 4, first, count);
    if (m_mode == CandlestickMode::full) {
        program.setDrawMode(CandlestickProgram::wickAndCaps);
        m_wickAndCapsVao.drawInstances(slice.buffer, GL_LINES, 6, first, count);
        return;
    }
    // Only noCaps and bodyOnly get this far, as draw sends the line modes elsewhere and full has
    // returned. Both draw one segment per candle from the same basis, so bodyOnly also issues a
    // line, told apart by the draw mode.
    program.setDrawMode(m_mode == CandlestickMode::noCaps ? CandlestickProgram::wick : CandlestickProgram::centreLine);
    m_singleLineVao.drawInstances(slice.buffer, GL_LINES, 2, first, count);
}

template <class Entry>
void CandlestickPlot::drawLine(const FrameContext& frame, LevelBuffer<Entry>& levels) {
    // Zoomed out, the line runs through the aggregates' opens (their first) or closes (their
    // last), numbered from the start of the slice that holds them: the attributes are
    // pointed there.
    const std::size_t level = levels.layout().levelFor(frame);
    // A strip with adjacency uses its outermost vertices only as neighbours for the joins, so n
    // vertices draw n - 3 segments. A margin of two leaves a point beyond each edge to end the
    // segment that crosses it.
    const DetailLevels::Placement points = levels.layout().place(frame, level, 2);
    if (points.range.empty()) {
        return;
    }
    const auto slice = levels.slice(level, points.range, candles<Entry>());
    // With a slice that starts at aggregate 1000 and a view that starts at 1010, this is 10.
    // Vertex numbers include the first vertex given to glDrawArrays, so the placement is told that
    // number 10 stands at firstX.
    const long long firstVertex = points.range.first - slice.first;
    const bool mitred = !m_settings.options.lineModeBasicLine;
    const CandlestickProgram& program = m_programs.get<CandlestickProgram>(mitred);
    setCommonUniforms(program, frame, {points.firstX, points.spacing, static_cast<int>(firstVertex)});
    program.setDrawMode(m_mode == CandlestickMode::lineOpen ? CandlestickProgram::openLine
                                                            : CandlestickProgram::closeLine);
    GLenum primitive = GL_LINE_STRIP;
    if (mitred) {
        program.setMitredLine({static_cast<float>(m_settings.options.lineModeLinewidth / 100.0),
                               static_cast<float>(m_settings.options.lineModeMiterLimit),
                               static_cast<float>(frame.aspectRatio), static_cast<float>(frame.heightProportion),
                               static_cast<float>(frame.cellHeightShare), static_cast<int>(slice.count)});
        primitive = GL_LINE_STRIP_ADJACENCY;
    }
    m_lineModeVao.bind();
    slice.buffer.bind();
    // Slices can start at different places in the buffer, so the pointers are set again for each
    // draw. A plain slice with base 100 puts open and close at byte 1600 and low and high at 1608.
    // The colour index takes the integer call, which keeps it an integer in the shader.
    for (const InstanceAttribute& a : attributesOf<Entry>()) {
        const long long offset = slice.base * static_cast<long long>(sizeof(Entry)) + a.offsetBytes;
        if (a.integer) {
            m_lineModeVao.setIntVertexAttribute(a.location, a.components, a.strideBytes, offset);
        } else {
            m_lineModeVao.setVertexAttribute(a.location, a.components, a.strideBytes, offset);
        }
    }
    glDrawArrays(primitive, static_cast<GLint>(firstVertex), static_cast<GLsizei>(points.range.count()));
}

// Changes only the mode that draw reads; settings() still reports the mode the plot was made with.
// The levels serve every mode, so nothing is rebuilt.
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

// Every member of both entry kinds, for the tests that compare their runs too.
template struct CandlestickPlot::Candles<CandlestickPlot::Candle>;
template struct CandlestickPlot::Candles<CandlestickPlot::ColoredCandle>;

}  // namespace kestrel
