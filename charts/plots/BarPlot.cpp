/*
 * Draws a series as instanced bars, with aggregates standing in for them when several share a
 * pixel. The constructor fills one of two level buffers, values alone or values with colour
 * indices, and updates and draws pick the same one by whether the palette is active. Bars supplies
 * the entries: run scans the series, merge combines entries already made, and both follow one rule
 * so that either route gives the same bar.
 */
#include "charts/plots/BarPlot.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/BarProgram.h"
#include "charts/shaders/ContextResources.h"
#include "config/ArgumentChecks.h"
#include "config/PlotKindNames.h"

#include <cmath>
#include <limits>

namespace kestrel {

// The record is moved into options first, so the colour and the palette are resolved from options;
// s no longer holds it by then.
BackendBarSettings::BackendBarSettings(BarSettings s, bool indexed)
    : options(std::move(s)),
      color(utils_rgbaFromVector(options.color, ColorMessages::operation)),
      palette(ColorPalette::colorsOf(options.palette, indexed)) {
    utils_checkRange("widthRatio", options.widthRatio, 0.01, 1.0);
    utils_checkPriceFormat(options.priceFormat);
    if (options.minValue) {
        utils_checkRange("minValue", *options.minValue, -3.0e38, 3.0e38);
    }
}

// The new plot views the same value and index arrays, without copying them here. It starts visible
// and with a fresh id, so a caller replacing this plot must carry both over.
std::unique_ptr<BasePlot> BarPlot::restyled(ContextResources& resources, const PlotSettings& settings) const {
    return std::make_unique<BarPlot>(resources.programs(), utils_settingsOf<BarSettings>(settings, kind()),
                                     m_data.getYData(), m_palette.index());
}

BarPlot::BarPlot(ShaderPrograms& programs, const BarSettings& settings, StdPtrVector<float> y,
                 StdPtrVector<std::uint8_t> colorIndex)
    : m_settings(settings, colorIndex.data != nullptr),
      m_program(programs.get<BarProgram>()),
      m_data(y, m_settings.options.minValue),
      m_palette(m_settings.palette, colorIndex),
      m_barBasisBuffer(m_data.m_barBasis.data(), m_data.m_barBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_lineBasisBuffer(m_data.m_lineBasis.data(), m_data.m_lineBasis.size() * sizeof(float), GL_STATIC_DRAW) {
    const bool colored = m_palette.active();
    if (colored) {
        m_coloredLevels.build(y.size, bars<Bar>());
    } else {
        m_levels.build(y.size, bars<float>());
    }
    const int stride = colored ? sizeof(Bar) : sizeof(float);
    // Both vertex arrays read the same per-bar entries and differ only in the basis: four corners
    // for a bar, two ends for its edge line.
    for (auto [vao, basis] : {std::pair{&m_barsVao, &m_barBasisBuffer}, std::pair{&m_linesVao, &m_lineBasisBuffer}}) {
        std::vector<InstanceAttribute> perBar{{0, 1, stride, 0}};
        if (colored) {
            perBar.push_back({2, 1, stride, sizeof(float), true});
        }
        vao->setInstanceAttributes(perBar);
        basis->bind();
        vao->setVertexAttribute(1, 2);
    }
}

template <class Entry>
Entry BarPlot::Bars<Entry>::merge(const Entry* run, std::size_t count) const {
    // The strict comparison keeps the first of equally far bars. From base 0, the values 3, -5, 5
    // give -5: it beats 3, and 5 only ties with it.
    Entry best{};
    bool found = false;
    for (std::size_t i = 0; i < count; ++i) {
        const float value = valueOf(run[i]);
        if (!std::isnan(value) && (!found || std::abs(value - base) > std::abs(valueOf(best) - base))) {
            best = run[i];
            found = true;
        }
    }
    if (!found) {
        best = run[0];  // a run of nothing but NaN: a gap
    }
    return best;
}

template <class Entry>
Entry BarPlot::Bars<Entry>::run(std::size_t first, std::size_t count) const {
    // Only the winning position is tracked, so a colour index is looked up once, for the result.
    // The run needs at least one bar, since y[first] is read even when nothing is found.
    std::size_t best = first;
    bool found = false;
    for (std::size_t i = first; i < first + count; ++i) {
        const float value = y[i];
        if (!std::isnan(value) && (!found || std::abs(value - base) > std::abs(y[best] - base))) {
            best = i;
            found = true;
        }
    }
    return datapoint(best);  // a run of nothing but NaN: a gap, as its first
}

void BarPlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    // The data must take the new array first: bars() copies its pointer from there, and the level
    // update would otherwise read the old series.
    m_data.setSeries({arrays[0], count});
    if (m_palette.active()) {
        m_coloredLevels.update(count, from, bars<Bar>());
    } else {
        m_levels.update(count, from, bars<float>());
    }
}

void BarPlot::draw(const FrameContext& frame) {
    if (m_palette.active()) {
        drawBars(frame, m_coloredLevels);
    } else {
        drawBars(frame, m_levels);
    }
}

template <class Entry>
void BarPlot::drawBars(const FrameContext& frame, LevelBuffer<Entry>& levels) {
    // Several bars to a pixel: aggregates of them, about a pixel wide.
    const std::size_t level = levels.layout().levelFor(frame);
    const DetailLevels::Placement placed = levels.layout().place(frame, level, 1);
    const long long count = placed.range.count();
    // With no bars in view, leave before a slice is requested or any GL state changes.
    if (count <= 0) {
        return;
    }
    const auto slice = levels.slice(level, placed.range, bars<Entry>());
    // The draws take a position within the slice's buffer, so the range's first entry is
    // translated by the slice.
    const long long first = slice.at(placed.range.first);
    const ScopedEnable depth(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    m_program.setPlacement({placed.firstX, placed.spacing, 0});
    m_program.setBars(m_settings.color, m_data.m_minValue, static_cast<float>(m_settings.options.widthRatio));
    m_program.setPalette(m_palette.active());
    m_palette.bind();
    m_program.setDrawMode(BarProgram::bars);
    m_barsVao.drawInstances(slice.buffer, GL_TRIANGLE_STRIP, 4, first, count);
    m_program.setDrawMode(BarProgram::leftEdges);
    m_linesVao.drawInstances(slice.buffer, GL_LINES, 2, first, count);
}

// Every member of both entry kinds, for the tests that compare their runs too.
template struct BarPlot::Bars<float>;
template struct BarPlot::Bars<BarPlot::Bar>;

}  // namespace kestrel
