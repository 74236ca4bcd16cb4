// A line's shape at a glance: for runs of 16, 64, 256, ... consecutive points, the first,
// lowest, highest and last point of each run in x order, so a polyline through them keeps
// the line's shape and its extremes with four points a run.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/DetailLevels.h"
#include "charts/plots/StdPtrVector.h"

#include <vector>

class LineEnvelope {
public:
    // Runs of 4^kFirstLevel points are the shortest: shorter ones would not save points.
    static constexpr std::size_t kFirstLevel = 2;
    static constexpr int kPointsPerRun = 4;

    explicit LineEnvelope(StdPtrVector<float> y);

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
    DetailLevels m_levels;
    std::vector<float> m_points;
};
