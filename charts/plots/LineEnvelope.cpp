#include "charts/plots/LineEnvelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The first, lowest, highest and last point of a run; NaN values are skipped, so only a
// run of nothing but NaN keeps NaN (and the line breaks there).
struct Run {
    std::array<float, 2> first{std::nanf(""), std::nanf("")};
    std::array<float, 2> low{std::nanf(""), std::nanf("")};
    std::array<float, 2> high{std::nanf(""), std::nanf("")};
    std::array<float, 2> last{std::nanf(""), std::nanf("")};

    void add(const Run& r) {
        if (std::isnan(first[1])) {
            first = r.first;
        }
        if (!std::isnan(r.last[1])) {
            last = r.last;
        }
        if (std::isnan(low[1]) || r.low[1] < low[1]) {
            low = std::isnan(r.low[1]) ? low : r.low;
        }
        if (std::isnan(high[1]) || r.high[1] > high[1]) {
            high = std::isnan(r.high[1]) ? high : r.high;
        }
    }
};

Run single(std::size_t index, float value) {
    const std::array<float, 2> p{static_cast<float>(index), value};
    return {p, p, p, p};
}

}  // namespace

LineEnvelope::LineEnvelope(StdPtrVector<float> y) : m_levels(y.size) {
    if (m_levels.levels() <= kFirstLevel) {
        return;
    }
    std::vector<Run> runs(m_levels.size(kFirstLevel));
    const std::size_t runLength = std::size_t{1} << (2 * kFirstLevel);
    for (std::size_t i = 0; i < y.size; ++i) {
        runs[i / runLength].add(single(i, y.data[i]));
    }
    for (std::size_t level = kFirstLevel;; ++level) {
        for (const Run& run : runs) {
            std::array<std::array<float, 2>, kPointsPerRun> points{run.first, run.low, run.high, run.last};
            std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
            for (const auto& p : points) {
                m_points.insert(m_points.end(), p.begin(), p.end());
            }
        }
        if (level + 1 == m_levels.levels()) {
            break;
        }
        std::vector<Run> above(m_levels.size(level + 1));
        for (std::size_t j = 0; j < runs.size(); ++j) {
            above[j / DetailLevels::kFanOut].add(runs[j]);
        }
        runs = std::move(above);
    }
}

LineEnvelope::Span LineEnvelope::spanFor(const FrameContext& frame) const {
    const double perPixel = (frame.xMax - frame.xMin) / frame.xDelta / frame.plotWidth;
    if (!(perPixel > kPointsPerRun) || m_points.empty()) {
        return {0, 0, 0, 0};
    }
    const std::size_t level = std::clamp(m_levels.levelFor(frame), kFirstLevel, m_levels.levels() - 1);
    long long levelStart = 0;
    for (std::size_t l = kFirstLevel; l < level; ++l) {
        levelStart += static_cast<long long>(m_levels.size(l)) * kPointsPerRun;
    }
    const double runLength = std::pow(static_cast<double>(DetailLevels::kFanOut), static_cast<double>(level));
    // A run covers datapoints j * length ... (j + 1) * length - 1: in view when any is.
    FrameContext runs = frame;
    runs.xMin -= (runLength - 1.0) * frame.xDelta;
    const IndexRange range = runs.visibleRange(frame.xDelta * runLength, m_levels.size(level), 1);
    return {range.first * kPointsPerRun, range.count() * kPointsPerRun, levelStart,
            static_cast<long long>(m_levels.size(level)) * kPointsPerRun};
}
