#include "charts/plots/LineEnvelope.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

LineEnvelope::LineEnvelope(StdPtrVector<float> y) : m_levels(kFirstLevel) {
    m_levels.build(y.size, Runs{y.data});
}

LineEnvelope::Run LineEnvelope::Runs::datapoint(std::size_t i) const {
    const Point point{static_cast<std::int32_t>(i), y[i]};
    return {{point, point, point, point}};
}

// The first and last points with a value, and the earliest lowest and highest of them.
LineEnvelope::Run LineEnvelope::Runs::merge(const Run* runs, std::size_t count) {
    const Point* first = nullptr;
    const Point* last = nullptr;
    const Point* low = nullptr;
    const Point* high = nullptr;
    for (std::size_t r = 0; r < count; ++r) {
        for (const Point& p : runs[r].points) {
            if (std::isnan(p.value)) {
                continue;
            }
            first = first ? first : &p;
            last = &p;
            low = low && !(p.value < low->value) ? low : &p;
            high = high && !(p.value > high->value) ? high : &p;
        }
    }
    if (!first) {
        return runs[0];
    }
    // In x order: the first and last bound the others; the lowest and highest in theirs, the
    // lowest first when they are one point.
    const bool highFirst = high->index < low->index;
    return {{*first, highFirst ? *high : *low, highFirst ? *low : *high, *last}};
}

// As merging the points one by one, in one pass over the values.
LineEnvelope::Run LineEnvelope::Runs::run(std::size_t first, std::size_t count) const {
    std::size_t firstValue = count;
    std::size_t lastValue = 0;
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const float v = y[first + k];
        if (std::isnan(v)) {
            continue;
        }
        if (firstValue == count) {
            firstValue = low = high = k;
        }
        lastValue = k;
        low = v < y[first + low] ? k : low;
        high = v > y[first + high] ? k : high;
    }
    const auto point = [&](std::size_t k) { return Point{static_cast<std::int32_t>(first + k), y[first + k]}; };
    if (firstValue == count) {
        return datapoint(first);
    }
    const bool highFirst = high < low;
    return {{point(firstValue), point(highFirst ? high : low), point(highFirst ? low : high), point(lastValue)}};
}

LineEnvelope::Span LineEnvelope::spanFor(const FrameContext& frame) const {
    const DetailLevels& layout = m_levels.layout();
    if (!(DetailLevels::perPixel(frame) > kPointsPerRun) || layout.levels() <= kFirstLevel) {
        // A zero count makes LinePlot draw the datapoints themselves. Leaving here with too few
        // levels also keeps the clamp's upper bound from falling below its lower one.
        return {0, 0, 0, 0};
    }
    const std::size_t level = std::clamp(layout.levelFor(frame), kFirstLevel, layout.levels() - 1);
    // A run's points lie within half its length of its middle: margin 1 keeps every run
    // that reaches into the view.
    const DetailLevels::Placement runs = layout.place(frame, level, 1);
    // Runs become points, four each: 20 runs from run 10 on give first point 40 and count 80. The
    // range counts from the level's start, which is passed separately in bytes.
    return {runs.range.first * kPointsPerRun, runs.range.count() * kPointsPerRun,
            static_cast<long long>(layout.start(level) * sizeof(Run)),
            static_cast<long long>(layout.size(level)) * kPointsPerRun};
}

}  // namespace kestrel
