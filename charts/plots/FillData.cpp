/*
 * Tells for one datapoint what span a filled plot covers and what a hover reads there. The hover
 * test starts from rangeAt's span and extends it downwards for an area, so both follow one gap
 * rule.
 */
#include "charts/plots/FillData.h"

#include <cmath>

namespace kestrel {

FillData::FillData(StdPtrVector<float> first, StdPtrVector<float> second, FillEdge edge, float base)
    : BasePlotData(first.size), m_first(first), m_second(second), m_edge(edge), m_base(base) {}

ValueRange FillData::rangeAt(std::size_t i) const {
    const float a = m_first.data[i];
    ValueRange range;
    if (!std::isfinite(a)) {
        return range;
    }
    range.widenLow(a);
    range.widenHigh(a);
    if (m_edge != FillEdge::paneBottom) {
        const float b = secondAt(i);
        if (!std::isfinite(b)) {
            return m_edge == FillEdge::series ? ValueRange{} : range;
        }
        range.widenLow(b);
        range.widenHigh(b);
    }
    return range;
}

HoverValue FillData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                       std::optional<double>) const {
    const auto i = static_cast<std::size_t>(index);
    const double a = m_first.data[i];
    ValueRange span = rangeAt(i);
    if (m_edge == FillEdge::paneBottom && !span.empty()) {
        // An area is hit anywhere under its value: with value 10 and tolerance 1, y = -500 hits
        // and y = 12 misses.
        span.low = -std::numeric_limits<float>::max();
    }
    if (!alwaysReturn && (span.empty() || yMouse < span.low - tolerance || yMouse > span.high + tolerance)) {
        return std::nullopt;
    }
    if (m_edge != FillEdge::series) {
        return a;
    }
    const float b = m_second.data[i];
    // Open and close carry the edges in order: 3 and 5 give 3, 5, 3, 5.
    return OhlcValues{static_cast<float>(a), std::fmax(static_cast<float>(a), b), std::fmin(static_cast<float>(a), b),
                      b};
}

}  // namespace kestrel
