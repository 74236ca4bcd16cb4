#include "charts/plots/DetailLevels.h"

#include <algorithm>

DetailLevels::DetailLevels(std::size_t count, std::size_t capacity) {
    // Levels stop at a handful of aggregates: below that every view draws few anyway.
    constexpr std::size_t kFewest = 16;
    m_starts.push_back(0);
    m_capacities.push_back(std::max(count, capacity));
    while (m_capacities.back() > kFewest) {
        m_starts.push_back(m_starts.back() + m_capacities.back());
        m_capacities.push_back((m_capacities.back() + kFanOut - 1) / kFanOut);
    }
    resize(count);
}

void DetailLevels::resize(std::size_t count) {
    m_sizes.clear();
    for (std::size_t level = 0; level < m_capacities.size(); ++level) {
        m_sizes.push_back(count);
        count = (count + kFanOut - 1) / kFanOut;
    }
}

std::size_t DetailLevels::levelFor(const FrameContext& frame) const {
    const double perPixel = (frame.xMax - frame.xMin) / frame.xDelta / frame.plotWidth;
    if (!(perPixel > 1.0)) {
        return 0;
    }
    const double level = std::ceil(std::log(perPixel) / std::log(static_cast<double>(kFanOut)));
    return std::min(static_cast<std::size_t>(level), levels() - 1);
}

DetailLevels::Placement DetailLevels::place(const FrameContext& frame, std::size_t level, int margin) const {
    const double run = std::pow(static_cast<double>(kFanOut), static_cast<double>(level));
    const double spacing = frame.xDelta * run;
    const double middle = 0.5 * (run - 1.0) * frame.xDelta;
    FrameContext shifted = frame;
    shifted.xMin -= middle;
    shifted.xMax -= middle;
    const IndexRange range = shifted.visibleRange(spacing, size(level), margin);
    return {spacing, frame.xMin - middle, range, static_cast<long long>(start(level)) + range.first};
}
