#include "scene/JointPlotData.h"

#include "config/FatalError.h"

#include <cmath>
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

void JointPlotData::addPlot(std::unique_ptr<BasePlot> plot) {
    if (!m_plotVector.empty() && !plot->isOverlay()) {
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

void JointPlotData::recomputeMinMax() {
    const BasePlotData& first = m_plotVector.front()->getPlotData();
    if (m_plotVector.size() == 1) {
        m_minView = first.getMinVector();
        m_maxView = first.getMaxVector();
    } else {
        if (m_plotVector.front()->isOverlay()) {
            utils_exitWithMessage("CRITICAL ERROR: first plot in m_plotVector cannot be a scatterlot.");
        }
        const StdPtrVector<float>& firstMin = first.getMinVector();
        const StdPtrVector<float>& firstMax = first.getMaxVector();
        m_jointMin.assign(firstMin.data, firstMin.data + firstMin.size);
        m_jointMax.assign(firstMax.data, firstMax.data + firstMax.size);
        for (std::size_t p = 1; p < m_plotVector.size(); ++p) {
            m_plotVector[p]->getPlotData().extendJointRange(m_jointMin, m_jointMax);
        }
        m_minView = {m_jointMin.data(), m_jointMin.size()};
        m_maxView = {m_jointMax.data(), m_jointMax.size()};
    }
    m_dataMinY = minimum(m_minView, 0, m_minView.size);
    m_dataMaxY = maximum(m_maxView, 0, m_maxView.size);
}

void JointPlotData::draw(const FrameContext& frame) {
    for (auto it = m_plotVector.rbegin(); it != m_plotVector.rend(); ++it) {
        (*it)->draw(frame);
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

void JointPlotData::cyclePlotModes() {
    for (auto& plot : m_plotVector) {
        plot->cycleMode();
    }
}
