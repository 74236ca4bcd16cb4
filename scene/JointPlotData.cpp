#include "scene/JointPlotData.h"


#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>


void JointPlotData::addPlot(std::unique_ptr<BasePlot> plot) {
    if (!m_plotVector.empty() && !plot->isOverlay()) {
        const int added = plot->getPlotData().m_numDatapoints;
        if (added != getNumDatapoints()) {
            throw std::logic_error("A plot of " + std::to_string(added) + " datapoints joined plots of " +
                                   std::to_string(getNumDatapoints()) + ".");
        }
    }
    m_plotVector.push_back(std::move(plot));
    recomputeMinMax(0);
}

void JointPlotData::seriesUpdated(std::size_t from) { recomputeMinMax(from); }

int JointPlotData::getNumDatapoints() const {
    return m_plotVector.empty() ? 0 : m_plotVector.front()->getPlotData().m_numDatapoints;
}

JointPlotData::ValueRange JointPlotData::Ranges::datapoint(std::size_t i) const {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float low = lows.data[i];
    const float high = highs.data[i];
    return {std::isfinite(low) ? low : nan, std::isfinite(high) ? high : nan};
}

// fmin and fmax pass over NaN.
JointPlotData::ValueRange JointPlotData::Ranges::merge(const ValueRange* run, std::size_t count) {
    ValueRange range = run[0];
    for (std::size_t i = 1; i < count; ++i) {
        range.low = std::fmin(range.low, run[i].low);
        range.high = std::fmax(range.high, run[i].high);
    }
    return range;
}

void JointPlotData::recomputeMinMax(std::size_t from) {
    const BasePlotData& first = m_plotVector.front()->getPlotData();
    if (m_plotVector.size() == 1) {
        m_minView = first.getMinVector();
        m_maxView = first.getMaxVector();
    } else {
        if (m_plotVector.front()->isOverlay()) {
            throw std::logic_error("A scatter plot cannot be the first plot of a linked subplot.");
        }
        const StdPtrVector<float>& firstMin = first.getMinVector();
        const StdPtrVector<float>& firstMax = first.getMaxVector();
        // A plot added later changes every entry; an update only those from `from` on.
        from = std::min<std::size_t>(from, m_jointMin.size());
        m_jointMin.resize(firstMin.size);
        m_jointMax.resize(firstMax.size);
        std::copy(firstMin.data + from, firstMin.data + firstMin.size, m_jointMin.begin() + from);
        std::copy(firstMax.data + from, firstMax.data + firstMax.size, m_jointMax.begin() + from);
        for (std::size_t p = 1; p < m_plotVector.size(); ++p) {
            m_plotVector[p]->getPlotData().extendJointRange(m_jointMin, m_jointMax, from);
        }
        m_minView = {m_jointMin.data(), m_jointMin.size()};
        m_maxView = {m_jointMax.data(), m_jointMax.size()};
    }
    const std::size_t count = m_minView.size;
    if (count > m_range.layout().capacity() || from == 0) {
        // Room to grow, so that appending datapoints rewrites only what changed.
        m_range.build(count, DetailLevels::withRoom(count), ranges());
    } else {
        m_range.refresh(count, from, ranges(), [](std::size_t, std::size_t) {});
    }
    const std::optional<ValueRange> all = m_range.over(0, count, ranges());
    m_dataMinY = all ? all->low : std::numeric_limits<double>::quiet_NaN();
    m_dataMaxY = all ? all->high : std::numeric_limits<double>::quiet_NaN();
}

void JointPlotData::draw(const FrameContext& frame) {
    for (auto it = m_plotVector.rbegin(); it != m_plotVector.rend(); ++it) {
        (*it)->draw(frame);
    }
}

std::pair<double, double> JointPlotData::getMinMaxInViewRange(double xMin, double xMax) const {
    if (m_plotVector.empty()) {
        return {0.0, 0.0};
    }
    // Datapoints from the one at or left of xMin to the last at or left of xMax; the
    // tolerance keeps a datapoint exactly at an edge from being lost to rounding.
    constexpr double kEdge = 1e-6;
    const double first = std::max(std::floor(xMin + kEdge), 0.0);
    const double last = std::min(std::floor(xMax + kEdge), static_cast<double>(getNumDatapoints() - 1));
    if (!(first <= last)) {
        return {0.0, 0.0};
    }
    const std::optional<ValueRange> range =
        m_range.over(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1, ranges());
    if (!range || std::isnan(range->low) || std::isnan(range->high)) {
        return {0.0, 0.0};
    }
    return {range->low, range->high};
}

void JointPlotData::cyclePlotModes() {
    for (auto& plot : m_plotVector) {
        plot->cycleMode();
    }
}

double JointPlotData::markerHalfHeight(double viewWidth, double aspectRatio) const {
    double half = 0.0;
    for (const auto& plot : m_plotVector) {
        half = std::max(half, plot->markerHalfHeight(viewWidth, aspectRatio));
    }
    return half;
}
