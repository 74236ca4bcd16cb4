#include "scene/JointPlotData.h"

#include "charts/plots/CandlestickPlot.h"
#include "charts/plots/ScatterPlot.h"
#include "config/FatalError.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Extremum of view[begin, end): an element replaces the best only when strictly better,
// and NaN never does (a NaN at the start is skipped, not kept). NaN when all are NaN.
template <class Better>
double extremum(const StdPtrVector<float>& view, std::uint64_t begin, std::uint64_t end, Better better) {
    double best = std::nan("");
    for (std::uint64_t i = begin; i < end; ++i) {
        const float v = view.data[i];
        if (std::isnan(best) || better(v, best)) {
            best = v;
        }
    }
    return best;
}

double minimum(const StdPtrVector<float>& v, std::uint64_t b, std::uint64_t e) {
    return extremum(v, b, e, [](double a, double best) { return a < best; });
}

double maximum(const StdPtrVector<float>& v, std::uint64_t b, std::uint64_t e) {
    return extremum(v, b, e, [](double a, double best) { return a > best; });
}

}  // namespace

bool JointPlotData::isOverlay(const BasePlot& plot) { return dynamic_cast<const ScatterPlot*>(&plot) != nullptr; }

void JointPlotData::addPlot(std::unique_ptr<BasePlot> plot) {
    if (!m_plotVector.empty() && !isOverlay(*plot)) {
        const int added = plot->getPlotData().m_numDatapoints;
        if (added != getNumDatapoints()) {
            utils_exitWithMessage("CRITICAL ERROR: The added plot has " + std::to_string(added) +
                                  " datapoints, but all plots that are not scatterplots must have the same number "
                                  "of datapoints. The current number of datapoints on theplot is " +
                                  std::to_string(getNumDatapoints()) + ".");
        }
    }
    m_plotVector.push_back(std::move(plot));
    recomputeMinMax();
}

int JointPlotData::getNumDatapoints() const {
    return m_plotVector.empty() ? 0 : m_plotVector.front()->getPlotData().m_numDatapoints;
}

double JointPlotData::getDelta() const {
    return m_plotVector.empty() ? 0.0 : m_plotVector.front()->getPlotData().m_delta;
}

double JointPlotData::getDataMaxX() const { return m_plotVector.empty() ? 0.0 : 1.0 - getDelta(); }

std::pair<const StdPtrVector<float>&, const StdPtrVector<float>&> JointPlotData::getMinMaxVector(
    const std::unique_ptr<BasePlot>& plot) {
    if (const auto* one = dynamic_cast<const OneValuePlot*>(plot.get())) {
        return {one->getPlotData().getMinVector(), one->getPlotData().getMaxVector()};
    }
    if (const auto* four = dynamic_cast<const FourValuePlot*>(plot.get())) {
        return {four->getPlotData().getMinVector(), four->getPlotData().getMaxVector()};
    }
    throw std::invalid_argument("Only OneValuePlot or FourValuePlot are valid types.");
}

void JointPlotData::recomputeMinMax() {
    const auto [firstMin, firstMax] = getMinMaxVector(m_plotVector.front());
    if (m_plotVector.size() == 1) {
        m_minView = firstMin;
        m_maxView = firstMax;
    } else {
        const int n = getNumDatapoints();
        m_jointMin.assign(n, 0.0f);
        m_jointMax.assign(n, 0.0f);
        if (isOverlay(*m_plotVector.front())) {
            utils_exitWithMessage("CRITICAL ERROR: first plot in m_plotVector cannot be a scatterlot.");
        }
        for (int i = 0; i < n; ++i) {
            m_jointMin[i] = firstMin[i];
            m_jointMax[i] = firstMax[i];
        }
        for (std::size_t p = 1; p < m_plotVector.size(); ++p) {
            if (const auto* scatter = dynamic_cast<const ScatterPlot*>(m_plotVector[p].get())) {
                addScatterPoints(scatter->getPlotData(), n);
                continue;
            }
            const auto [plotMin, plotMax] = getMinMaxVector(m_plotVector[p]);
            for (int i = 0; i < n; ++i) {
                const float lo = plotMin[i];
                const float hi = plotMax[i];
                if (lo < m_jointMin[i] || std::isnan(m_jointMin[i])) {
                    m_jointMin[i] = lo;
                }
                if (hi > m_jointMax[i] || std::isnan(m_jointMax[i])) {
                    m_jointMax[i] = hi;
                }
            }
        }
        m_minView = {m_jointMin.data(), m_jointMin.size()};
        m_maxView = {m_jointMax.data(), m_jointMax.size()};
    }
    m_dataMinY = minimum(m_minView, 0, m_minView.size);
    m_dataMaxY = maximum(m_maxView, 0, m_maxView.size);
}

void JointPlotData::addScatterPoints(const ScatterplotData& scatter, int n) {
    const StdPtrVector<int>& indices = scatter.xIndices();
    const StdPtrVector<float>& y = scatter.getYData();
    for (int j = 0; j < static_cast<int>(indices.size); ++j) {
        const float value = y[j];
        const int k = indices[j];
        if (k < 0 || k >= n) {
            continue;  // refused by the plotting interface; never written outside the vectors
        }
        if (value < m_jointMin[k] || std::isnan(m_jointMin[k])) {
            m_jointMin[k] = value;
        }
        if (value > m_jointMax[k] || std::isnan(m_jointMax[k])) {
            m_jointMax[k] = value;
        }
    }
}

void JointPlotData::draw(glm::mat4& matrix, Camera& camera) {
    for (auto it = m_plotVector.rbegin(); it != m_plotVector.rend(); ++it) {
        (*it)->draw(matrix, camera);
    }
}

std::pair<double, double> JointPlotData::getMinMaxInViewRange(double xMin, double xMax) const {
    const double delta = getDelta();
    if (m_plotVector.empty() || delta <= 0.0) {
        return {0.0, 0.0};
    }
    int start = static_cast<int>(std::floor(xMin / delta));
    start = std::max(start, 0);
    int end = static_cast<int>(std::floor(xMax / delta));
    if (start >= end) {
        return {0.0, 0.0};
    }
    end = std::min(end, getNumDatapoints());
    if (start >= end) {
        return {0.0, 0.0};
    }
    const double lo = minimum(m_minView, start, end);
    const double hi = maximum(m_maxView, start, end);
    if (std::isnan(lo) || std::isnan(hi)) {
        return {0.0, 0.0};
    }
    return {lo, hi};
}

void JointPlotData::cycleCandlestickPlotType() {
    for (auto& plot : m_plotVector) {
        if (auto* candles = dynamic_cast<CandlestickPlot*>(plot.get())) {
            candles->cyclePlotType();
        }
    }
}
