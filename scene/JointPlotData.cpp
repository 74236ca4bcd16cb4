#include <epoxy/gl.h>

#include "scene/JointPlotData.h"


#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestrel {

void JointPlotData::addPlot(std::unique_ptr<BasePlot> plot) {
    if (m_plotVector.empty() && plot->isOverlay()) {
        throw std::logic_error(std::string("An overlay (") + plot->kindName() +
                               ") cannot be the first plot of a linked subplot.");
    }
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

void JointPlotData::removePlot(std::size_t i) {
    m_plotVector.erase(m_plotVector.begin() + static_cast<std::ptrdiff_t>(i));
    recomputeMinMax(0);
}

void JointPlotData::replacePlot(std::size_t i, std::unique_ptr<BasePlot> plot) {
    m_plotVector[i] = std::move(plot);
    recomputeMinMax(0);
}

void JointPlotData::seriesUpdated(std::size_t from) { recomputeMinMax(from); }

int JointPlotData::getNumDatapoints() const {
    return m_plotVector.empty() ? 0 : m_plotVector.front()->getPlotData().m_numDatapoints;
}

ValueRange JointPlotData::Ranges::datapoint(std::size_t i) const {
    ValueRange range;
    for (const auto& plot : plots) {
        if (plot->visible()) {
            range.widen(plot->getPlotData().rangeAt(i));
        }
    }
    return range;
}

ValueRange JointPlotData::Ranges::merge(const ValueRange* run, std::size_t count) {
    ValueRange range;
    for (std::size_t i = 0; i < count; ++i) {
        range.widen(run[i]);
    }
    return range;
}

void JointPlotData::recomputeMinMax(std::size_t from) {
    const auto count = static_cast<std::size_t>(getNumDatapoints());
    // A start of 0 rebuilds even when the capacity suffices, since no stored run can be kept.
    if (count > m_range.layout().capacity() || from == 0) {
        // Room to grow, so that appending datapoints rewrites only what changed.
        m_range.build(count, DetailLevels::withRoom(count), ranges());
    } else {
        m_range.refresh(count, from, ranges(), [](std::size_t, std::size_t) {});
    }
    const std::optional<ValueRange> all = m_range.over(0, count, ranges());
    const bool none = !all || all->empty();
    m_dataMinY = none ? std::numeric_limits<double>::quiet_NaN() : all->low;
    m_dataMaxY = none ? std::numeric_limits<double>::quiet_NaN() : all->high;
}

void JointPlotData::draw(const FrameContext& frame) {
    // In the order added, each plot at a depth nearer than those before it: whatever comes
    // later is drawn over what came before (fills included), while a plot's own overlaps,
    // tested at one depth, are drawn once.
    const double steps = static_cast<double>(m_plotVector.size()) + 1.0;
    for (std::size_t i = 0; i < m_plotVector.size(); ++i) {
        if (m_plotVector[i]->visible()) {
            const double depth = 1.0 - (static_cast<double>(i) + 1.0) / steps;
            glDepthRange(depth, depth);
            m_plotVector[i]->draw(frame);
        }
    }
    glDepthRange(0.0, 1.0);
}

std::pair<double, double> JointPlotData::getMinMaxInViewRange(double xMin, double xMax) const {
    if (m_plotVector.empty()) {
        return {0.0, 0.0};
    }
    // Datapoints from the one at or left of xMin to the last at or left of xMax; the
    // tolerance keeps a datapoint exactly at an edge from being lost to rounding.
    constexpr double kEdge = 1e-6;
    // With 10 datapoints, a view from 2.4 to 5.7 gives first 2 and last 5, queried as [2, 6). An
    // xMin of 2.9999999 counts as 3.
    const double first = std::max(std::floor(xMin + kEdge), 0.0);
    const double last = std::min(std::floor(xMax + kEdge), static_cast<double>(getNumDatapoints() - 1));
    // Written as a negation so that a NaN bound also ends here, before the casts to an unsigned
    // type. A view wholly beside the data and a count of 0 end here too.
    if (!(first <= last)) {
        return {0.0, 0.0};
    }
    const std::optional<ValueRange> range =
        m_range.over(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1, ranges());
    if (!range || range->empty()) {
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
        if (plot->visible()) {
            half = std::max(half, plot->markerHalfHeight(viewWidth, aspectRatio));
        }
    }
    return half;
}

}  // namespace kestrel
