// A line's shape at a glance: for runs of 16, 64, 256, ... consecutive points, the first,
// lowest, highest and last point of each run in x order, so a polyline through them keeps
// the line's shape and its extremes with four points a run. Kept in a GL buffer, up to date
// as the line changes.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/LevelBuffer.h"
#include "charts/plots/StdPtrVector.h"

#include <array>
#include <cstdint>

namespace kestrel {

class LineEnvelope {
public:
    // Runs of 4^kFirstLevel points are the shortest: shorter ones would not save points.
    static constexpr std::size_t kFirstLevel = 2;
    static constexpr int kPointsPerRun = 4;

    // A point as the GPU reads it: its datapoint index, exact at any length, and its value.
    struct Point {
        std::int32_t index;
        float value;
    };
    // Four points in x order; a run of nothing but NaN keeps NaN values (the line breaks).
    struct Run {
        std::array<Point, kPointsPerRun> points;
    };

    LineEnvelope(StdPtrVector<float> y);

    // The line now is `y`, its values from `from` on new or changed.
    void update(StdPtrVector<float> y, std::size_t from) { m_levels.update(y.size, from, Runs{y.data}); }
    const BufferObject& buffer() const { return m_levels.buffer(); }
    const DetailLevels& layout() const { return m_levels.layout(); }

    struct Span {
        long long firstPoint;       // the first point to draw, counted from the level's start
        long long pointCount;       // to draw
        long long levelStartBytes;  // where the level begins in the buffer
        long long levelPoints;      // all points of the level
    };
    // The envelope points in view when more than four points fall on a pixel column;
    // nothing (point count 0) while the line itself is cheaper to draw.
    Span spanFor(const FrameContext& frame) const;

    // The runs of a line's points (public for the tests that compare the runs made at once
    // with those merged level by level).
    struct Runs {
        const float* y;
        Run datapoint(std::size_t i) const;
        static Run merge(const Run* runs, std::size_t count);
        Run run(std::size_t first, std::size_t count) const;
    };

private:
    LevelBuffer<Run> m_levels;
};

}  // namespace kestrel
