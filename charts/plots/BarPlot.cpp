#include "charts/plots/BarPlot.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/BarProgram.h"
#include "config/ArgumentChecks.h"

#include <cmath>
#include <limits>

namespace kestrel {

BackendBarSettings::BackendBarSettings(BarSettings s, bool indexed)
    : options(std::move(s)),
      color(utils_rgbaFromVector(options.color, ColorMessages::operation)),
      palette(ColorPalette::colorsOf(options.palette, indexed)) {
    utils_checkRange("widthRatio", options.widthRatio, 0.01, 1.0);
    if (options.minValue) {
        utils_checkRange("minValue", *options.minValue, -3.0e38, 3.0e38);
    }
}

BarPlot::BarPlot(ShaderPrograms& programs, const BarSettings& settings, StdPtrVector<float> y,
                 StdPtrVector<std::uint8_t> colorIndex)
    : m_settings(settings, colorIndex.data != nullptr),
      m_program(programs.get<BarProgram>()),
      m_data(y, m_settings.options.minValue),
      m_palette(m_settings.palette, colorIndex),
      m_barBasisBuffer(m_data.m_barBasis.data(), m_data.m_barBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_lineBasisBuffer(m_data.m_lineBasis.data(), m_data.m_lineBasis.size() * sizeof(float), GL_STATIC_DRAW) {
    m_levels.build(y.size, bars());
    for (auto [vao, basis] : {std::pair{&m_barsVao, &m_barBasisBuffer}, std::pair{&m_linesVao, &m_lineBasisBuffer}}) {
        vao->setInstanceAttributes({{0, 1, sizeof(Bar), 0}, {2, 1, sizeof(Bar), sizeof(float), true}});
        basis->bind();
        vao->setVertexAttribute(1, 2);
    }
}

BarPlot::Bar BarPlot::Bars::merge(const Bar* run, std::size_t count) const {
    Bar best{std::numeric_limits<float>::quiet_NaN(), 0};
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isnan(run[i].value) &&
            (std::isnan(best.value) || std::abs(run[i].value - base) > std::abs(best.value - base))) {
            best = run[i];
        }
    }
    return best;
}

void BarPlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    m_data.setSeries({arrays[0], count});
    m_levels.update(count, from, bars());
}

void BarPlot::draw(const FrameContext& frame) {
    // Several bars to a pixel: aggregates of them, about a pixel wide.
    const std::size_t level = m_levels.layout().levelFor(frame);
    const DetailLevels::Placement bars = m_levels.layout().place(frame, level, 1);
    const long long count = bars.range.count();
    if (count <= 0) {
        return;
    }
    const auto slice = m_levels.slice(level, bars.range, this->bars());
    const long long first = slice.at(bars.range.first);
    const ScopedEnable depth(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    m_program.setPlacement({bars.firstX, bars.spacing, 0});
    m_program.setBars(m_settings.color, m_data.m_minValue, static_cast<float>(m_settings.options.widthRatio));
    m_program.setPalette(m_palette.active());
    m_palette.bind();
    m_program.setDrawMode(BarProgram::bars);
    m_barsVao.drawInstances(slice.buffer, GL_TRIANGLE_STRIP, 4, first, count);
    m_program.setDrawMode(BarProgram::leftEdges);
    m_linesVao.drawInstances(slice.buffer, GL_LINES, 2, first, count);
}

}  // namespace kestrel
