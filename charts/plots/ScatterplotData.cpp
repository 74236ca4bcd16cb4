/*
 * Keeps scatter points in their given order, with a second list of point numbers sorted by
 * datapoint. Range and hover queries both find their points through that list with two binary
 * searches, so neither scans all points.
 */
#include "charts/plots/ScatterplotData.h"

#include <algorithm>
#include <numeric>

namespace kestrel {

ScatterplotData::ScatterplotData(ScatterIndices indices, StdPtrVector<float> y) : OneValueData(y.size), m_y(y) {
    if (auto* converted = std::get_if<std::vector<int>>(&indices)) {
        // The view is taken after the move, since it must point into the member's storage.
        m_convertedIndices = std::move(*converted);
        m_xIndices = {m_convertedIndices.data(), m_convertedIndices.size()};
    } else {
        m_xIndices = std::get<StdPtrVector<int>>(indices);
    }
    m_byIndex.resize(m_xIndices.size);
    std::iota(m_byIndex.begin(), m_byIndex.end(), 0);
    // Stable, so points sharing a datapoint keep their given order: indices 7, 3, 7 sort to points
    // 1, 0, 2, and datapoint 7 yields points 0 and 2.
    std::stable_sort(m_byIndex.begin(), m_byIndex.end(),
                     [this](int a, int b) { return m_xIndices.data[a] < m_xIndices.data[b]; });
}

std::pair<std::vector<int>::const_iterator, std::vector<int>::const_iterator> ScatterplotData::pointsAt(
    long long i) const {
    const auto first = std::partition_point(m_byIndex.begin(), m_byIndex.end(),
                                            [&](int point) { return m_xIndices.data[point] < i; });
    const auto end = std::partition_point(first, m_byIndex.end(), [&](int point) { return m_xIndices.data[point] == i; });
    return {first, end};
}

ValueRange ScatterplotData::rangeAt(std::size_t i) const {
    ValueRange range;
    const auto [first, end] = pointsAt(static_cast<long long>(i));
    for (auto point = first; point != end; ++point) {
        range.widenLow(m_y.data[*point]);
        range.widenHigh(m_y.data[*point]);
    }
    return range;
}

HoverValue ScatterplotData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                              std::optional<double>) const {
    const auto [first, end] = pointsAt(index);
    if (first == end) {
        return std::nullopt;
    }
    // Only the first point given at a datapoint answers the hover, even if a later one is nearer.
    const double h = m_y[*first];
    if (alwaysReturn || (yMouse > h - tolerance && yMouse < h + tolerance)) {
        return h;
    }
    return std::nullopt;
}

}  // namespace kestrel
