// Levels of detail of a series: level 0 holds the datapoints, level L aggregates of 4^L
// consecutive datapoints, all levels stored one after another in one buffer. A frame draws
// the level whose aggregates are about a pixel wide, and only the aggregates in view.
#pragma once

#include "charts/FrameContext.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

class DetailLevels {
public:
    static constexpr std::size_t kFanOut = 4;

    // Levels laid out for up to `capacity` datapoints (at least `count`), so a series that
    // grows within it keeps every level where it is.
    explicit DetailLevels(std::size_t count, std::size_t capacity = 0);

    std::size_t levels() const { return m_sizes.size(); }
    std::size_t start(std::size_t level) const { return m_starts[level]; }
    std::size_t size(std::size_t level) const { return m_sizes[level]; }
    std::size_t capacity(std::size_t level = 0) const { return m_capacities[level]; }
    // Entries of the layout: every level at its capacity.
    std::size_t total() const { return m_starts.back() + m_capacities.back(); }
    // The series now holds `count` datapoints (at most the capacity).
    void resize(std::size_t count);

    // Level 0 while datapoints are at least a pixel wide, else the first level whose
    // aggregates are.
    std::size_t levelFor(const FrameContext& frame) const;

    // Where a level's aggregates go in a frame: aggregate j of level L covers datapoints
    // j * 4^L ... (j + 1) * 4^L - 1 and stands at their middle.
    struct Placement {
        double spacing;      // x distance of neighbouring aggregates
        double xOffset;      // subtracted from j * spacing to place aggregate j
        IndexRange range;    // aggregates in view (with `margin` more on each side)
        long long bufferFirst;  // the first of them in the buffer of all levels
    };
    Placement place(const FrameContext& frame, std::size_t level, int margin) const;

    // All levels, level 0 first: `datapoint(i)` gives datapoint i, and `merge` makes one
    // aggregate of a run of the level below.
    template <class T, class Datapoint, class Merge>
    std::vector<T> build(Datapoint datapoint, Merge merge) const {
        std::vector<T> all(total());
        refresh(all, 0, datapoint, merge, [](std::size_t, std::size_t) {});
        return all;
    }

    // Brings `all` (a build of an earlier state of the series) up to date when datapoints
    // from `from` on are new or changed: those, and the aggregates over them at each level,
    // in O(changed + levels). `changed(first, count)` is told each run of entries rewritten.
    template <class T, class Datapoint, class Merge, class Changed>
    void refresh(std::vector<T>& all, std::size_t from, Datapoint datapoint, Merge merge, Changed changed) const {
        for (std::size_t i = from; i < size(0); ++i) {
            all[i] = datapoint(i);
        }
        changed(from, size(0) - std::min(from, size(0)));
        for (std::size_t level = 1; level < levels(); ++level) {
            from /= kFanOut;
            const T* below = all.data() + start(level - 1);
            const std::size_t belowSize = size(level - 1);
            T* out = all.data() + start(level);
            for (std::size_t j = from; j < size(level); ++j) {
                const std::size_t first = j * kFanOut;
                out[j] = merge(below + first, std::min(kFanOut, belowSize - first));
            }
            changed(start(level) + from, size(level) - std::min(from, size(level)));
        }
    }

private:
    std::vector<std::size_t> m_starts;
    std::vector<std::size_t> m_sizes;
    std::vector<std::size_t> m_capacities;
};
