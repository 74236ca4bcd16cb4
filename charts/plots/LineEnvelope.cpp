#include "charts/plots/LineEnvelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>


LineEnvelope::LineEnvelope(StdPtrVector<float> y) : m_levels(0) { layOut(y, y.size); }

void LineEnvelope::layOut(StdPtrVector<float> y, std::size_t capacity) {
    m_levels = DetailLevels(y.size, capacity);
    m_points.clear();
    if (m_levels.levels() <= kFirstLevel) {
        return;
    }
    m_points.resize(static_cast<std::size_t>(levelStart(m_levels.levels())) * 2);
    refresh(y, 0, [](long long, long long) {});
}

long long LineEnvelope::levelStart(std::size_t level) const {
    long long start = 0;
    for (std::size_t l = kFirstLevel; l < level; ++l) {
        start += static_cast<long long>(m_levels.capacity(l)) * kPointsPerRun;
    }
    return start;
}

LineEnvelope::Run LineEnvelope::runOfDatapoints(StdPtrVector<float> y, std::size_t j) const {
    const std::size_t runLength = std::size_t{1} << (2 * kFirstLevel);
    Run run;
    for (std::size_t i = j * runLength; i < std::min<std::size_t>(y.size, (j + 1) * runLength); ++i) {
        const std::array<float, 2> point{static_cast<float>(i), y.data[i]};
        run.add({point, point, point, point});
    }
    return run;
}

LineEnvelope::Run LineEnvelope::runOfRuns(std::size_t belowLevel, std::size_t j) const {
    Run run;
    const std::size_t first = j * DetailLevels::kFanOut;
    for (std::size_t k = first; k < std::min(m_levels.size(belowLevel), first + DetailLevels::kFanOut); ++k) {
        run.add(stored(belowLevel, k));
    }
    return run;
}

// A stored run's four points are its first, lowest, highest and last in x order: the first
// and last are the ends, the lowest and highest the earliest of the extreme values.
LineEnvelope::Run LineEnvelope::stored(std::size_t level, std::size_t j) const {
    const float* p = m_points.data() + 2 * (levelStart(level) + static_cast<long long>(j) * kPointsPerRun);
    Run run;
    run.first = {p[0], p[1]};
    run.last = {p[6], p[7]};
    for (int k = 0; k < kPointsPerRun; ++k) {
        const std::array<float, 2> point{p[2 * k], p[2 * k + 1]};
        if (!std::isnan(point[1]) && (std::isnan(run.low[1]) || point[1] < run.low[1])) {
            run.low = point;
        }
        if (!std::isnan(point[1]) && (std::isnan(run.high[1]) || point[1] > run.high[1])) {
            run.high = point;
        }
    }
    return run;
}

void LineEnvelope::store(std::size_t level, std::size_t j, const Run& run) {
    std::array<std::array<float, 2>, kPointsPerRun> points{run.first, run.low, run.high, run.last};
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
    float* out = m_points.data() + 2 * (levelStart(level) + static_cast<long long>(j) * kPointsPerRun);
    for (const auto& p : points) {
        *out++ = p[0];
        *out++ = p[1];
    }
}

LineEnvelope::Span LineEnvelope::spanFor(const FrameContext& frame) const {
    const double perPixel = (frame.xMax - frame.xMin) / frame.xDelta / frame.plotWidth;
    if (!(perPixel > kPointsPerRun) || m_points.empty()) {
        return {0, 0, 0, 0};
    }
    const std::size_t level = std::clamp(m_levels.levelFor(frame), kFirstLevel, m_levels.levels() - 1);
    const double runLength = std::pow(static_cast<double>(DetailLevels::kFanOut), static_cast<double>(level));
    // A run covers datapoints j * length ... (j + 1) * length - 1: in view when any is.
    FrameContext runs = frame;
    runs.xMin -= (runLength - 1.0) * frame.xDelta;
    const IndexRange range = runs.visibleRange(frame.xDelta * runLength, m_levels.size(level), 1);
    return {range.first * kPointsPerRun, range.count() * kPointsPerRun, levelStart(level),
            static_cast<long long>(m_levels.size(level)) * kPointsPerRun};
}
