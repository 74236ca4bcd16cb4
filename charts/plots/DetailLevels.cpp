/*
 * Works out how many aggregates each level of detail has, where it is stored and which level suits
 * a view. The constructor fixes levels and starts from the capacity; resize then changes only the
 * sizes in use.
 */
#include "charts/plots/DetailLevels.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

DetailLevels::DetailLevels(std::size_t count, std::size_t capacity, std::size_t firstStored)
    : m_firstStored(firstStored) {
    // Levels stop at a handful of aggregates: below that every view draws few anyway.
    constexpr std::size_t kFewest = 16;
    // A capacity of 1000 gives levels of 1000, 250, 63 and 16. With firstStored 1 they start at 0,
    // 0, 250 and 313, and the total is 329.
    m_capacities.push_back(std::max(count, capacity));
    while (m_capacities.back() > kFewest) {
        m_capacities.push_back((m_capacities.back() + kFanOut - 1) / kFanOut);
    }
    for (std::size_t level = 0; level < m_capacities.size(); ++level) {
        m_starts.push_back(m_total);
        if (stored(level)) {
            m_total += m_capacities[level];
        }
    }
    resize(count);
}

void DetailLevels::resize(std::size_t count) {
    m_sizes.clear();
    for (std::size_t level = 0; level < m_capacities.size(); ++level) {
        m_sizes.push_back(count);
        // Rounding up gives an incomplete last run its own aggregate: 17 datapoints make 5, then
        // 2, then 1.
        count = (count + kFanOut - 1) / kFanOut;
    }
}

double DetailLevels::perPixel(const FrameContext& frame) { return (frame.xMax - frame.xMin) / frame.plotWidth; }

std::size_t DetailLevels::levelFor(const FrameContext& frame) const {
    const double datapoints = perPixel(frame);
    // Written as a negation so that NaN also gives level 0. Ten datapoints to a pixel give
    // log4(10) = 1.66, hence level 2.
    if (!(datapoints > 1.0)) {
        return 0;
    }
    const double level = std::ceil(std::log(datapoints) / std::log(static_cast<double>(kFanOut)));
    return std::min(static_cast<std::size_t>(level), levels() - 1);
}

DetailLevels::Placement DetailLevels::place(const FrameContext& frame, std::size_t level, int margin) const {
    const double spacing = std::pow(static_cast<double>(kFanOut), static_cast<double>(level));
    // At level 2 the spacing is 16 and the middle 7.5, so aggregate 3 covers datapoints 48 to 63
    // and stands at 55.5.
    const double middle = 0.5 * (spacing - 1.0);
    const IndexRange range = frame.visibleRange(size(level), margin, spacing, middle);
    const double firstX = static_cast<double>(range.first) * spacing + middle;
    return {static_cast<float>(spacing), frame.relativeX(firstX), range};
}

}  // namespace kestrel
