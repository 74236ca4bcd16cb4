// A line's shape at a glance: for runs of 16, 64, 256, ... consecutive points, the first,
// lowest, highest and last point of each run in x order, so a polyline through them keeps
// the line's shape and its extremes with four points a run.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/DetailLevels.h"
#include "charts/plots/StdPtrVector.h"

#include <array>
#include <cmath>
#include <vector>

class LineEnvelope {
public:
    // Runs of 4^kFirstLevel points are the shortest: shorter ones would not save points.
    static constexpr std::size_t kFirstLevel = 2;
    static constexpr int kPointsPerRun = 4;

    explicit LineEnvelope(StdPtrVector<float> y);

    // The line now is `y`, its values from `from` on new or changed. The first update lays the
    // levels out with room to grow, and a line that outgrows it is laid out afresh: then the
    // answer is true and every point is new; otherwise `changed(firstPair, pairCount)` is told
    // each run of points rewritten.
    template <class Changed>
    bool update(StdPtrVector<float> y, std::size_t from, Changed changed) {
        if (!m_live || y.size > m_levels.capacity()) {
            m_live = true;
            layOut(y, y.size + y.size / 2);
            return true;
        }
        m_levels.resize(y.size);
        refresh(y, from, changed);
        return false;
    }

    // The points of every level, the shortest runs first: (datapoint index, value) pairs.
    const std::vector<float>& points() const { return m_points; }

    struct Span {
        long long firstPoint;  // into points(), counted in pairs
        long long pointCount;  // to draw
        long long levelStart;  // the level's first pair
        long long levelPoints; // all pairs of the level
    };
    // The envelope points in view when more than four points fall on a pixel column;
    // nothing (point count 0) while the line itself is cheaper to draw.
    Span spanFor(const FrameContext& frame) const;

private:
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
    void layOut(StdPtrVector<float> y, std::size_t capacity);
    // Recomputes the runs over datapoints from `from` on, level by level.
    template <class Changed>
    void refresh(StdPtrVector<float> y, std::size_t from, Changed changed) {
        if (m_levels.levels() <= kFirstLevel) {
            return;
        }
        from >>= 2 * kFirstLevel;
        for (std::size_t level = kFirstLevel; level < m_levels.levels(); ++level, from /= DetailLevels::kFanOut) {
            for (std::size_t j = from; j < m_levels.size(level); ++j) {
                store(level, j, level == kFirstLevel ? runOfDatapoints(y, j) : runOfRuns(level - 1, j));
            }
            if (from < m_levels.size(level)) {
                changed(levelStart(level) + static_cast<long long>(from) * kPointsPerRun,
                        static_cast<long long>(m_levels.size(level) - from) * kPointsPerRun);
            }
        }
    }
    // First pair of a level in points().
    long long levelStart(std::size_t level) const;
    Run runOfDatapoints(StdPtrVector<float> y, std::size_t j) const;
    Run runOfRuns(std::size_t belowLevel, std::size_t j) const;
    Run stored(std::size_t level, std::size_t j) const;
    void store(std::size_t level, std::size_t j, const Run& run);

    DetailLevels m_levels;
    std::vector<float> m_points;
    bool m_live = false;
};
