#include "charts/plots/BarPlot.h"

#include "charts/shaders/ScopedEnable.h"
#include "charts/shaders/BarProgram.h"
#include "config/ArgumentChecks.h"

#include <cmath>
#include <limits>

namespace kestrel {

BackendBarSettings::BackendBarSettings(BarSettings s)
    : options(std::move(s)),
      color(utils_rgbaFromVector(options.color, ColorMessages::operation)) {
    utils_checkRange("widthRatio", options.widthRatio, 0.01, 1.0);
    if (options.minValue) {
        utils_checkRange("minValue", *options.minValue, -3.0e38, 3.0e38);
    }
}

BarPlot::BarPlot(ShaderPrograms& programs, const BarSettings& settings,
                 StdPtrVector<float> y)
    : m_settings(settings),
      m_program(programs.get<BarProgram>()),
      m_data(y, m_settings.options.minValue),
      m_barBasisBuffer(m_data.m_barBasis.data(), m_data.m_barBasis.size() * sizeof(float), GL_STATIC_DRAW),
      m_lineBasisBuffer(m_data.m_lineBasis.data(), m_data.m_lineBasis.size() * sizeof(float), GL_STATIC_DRAW) {
    m_levels.build(y.size, Bars{y.data, m_data.m_minValue});
    for (auto [vao, basis] : {std::pair{&m_barsVao, &m_barBasisBuffer}, std::pair{&m_linesVao, &m_lineBasisBuffer}}) {
        vao->setInstanceAttributes({{0, 1, sizeof(float), 0}});
        basis->bind();
        vao->setVertexAttribute(1, 2);
    }
}

float BarPlot::Bars::merge(const float* run, std::size_t count) const {
    float best = std::numeric_limits<float>::quiet_NaN();
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(best) || std::abs(run[i] - base) > std::abs(best - base)) {
            best = std::isnan(run[i]) ? best : run[i];
        }
    }
    return best;
}

void BarPlot::updateSeries(const std::vector<const float*>& arrays, std::size_t count, std::size_t from) {
    const StdPtrVector<float> y{arrays[0], count};
    m_data.setSeries(y);
    m_levels.update(count, from, Bars{y.data, m_data.m_minValue});
}

void BarPlot::draw(const FrameContext& frame) {
    // Several bars to a pixel: aggregates of them, about a pixel wide.
    const std::size_t level = m_levels.layout().levelFor(frame);
    const DetailLevels::Placement bars = m_levels.layout().place(frame, level, 1);
    const long long count = bars.range.count();
    if (count <= 0) {
        return;
    }
    const auto slice = m_levels.slice(level, bars.range, Bars{m_data.m_y.data, m_data.m_minValue});
    const long long first = slice.at(bars.range.first);
    const ScopedEnable depth(GL_DEPTH_TEST);
    m_program.bind();
    m_program.setView(frame.projection, frame.xOrigin, frame.yOrigin, frame.logY);
    m_program.setPlacement({bars.firstX, bars.spacing, 0});
    m_program.setBars(m_settings.color, m_data.m_minValue, static_cast<float>(m_settings.options.widthRatio));
    m_program.setDrawMode(BarProgram::bars);
    m_barsVao.drawInstances(slice.buffer, GL_TRIANGLE_STRIP, 4, first, count);
    m_program.setDrawMode(BarProgram::leftEdges);
    m_linesVao.drawInstances(slice.buffer, GL_LINES, 2, first, count);
}

}  // namespace kestrel
