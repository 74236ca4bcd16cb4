// The layout of a series' levels of detail: level 0 holds the datapoints, level L one
// aggregate of each run of 4^L consecutive datapoints. Levels from `firstStored` on are
// stored one after another in one array, each with room for its capacity; levels below it
// are read from the series itself.
#pragma once

#include "charts/FrameContext.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrel {

class DetailLevels {
public:
    static constexpr std::size_t kFanOut = 4;

    // Levels laid out for up to `capacity` datapoints (at least `count`), so a series that
    // grows within it keeps every stored level where it is.
    explicit DetailLevels(std::size_t count = 0, std::size_t capacity = 0, std::size_t firstStored = 0);

    // The capacity a series of `count` datapoints is laid out with: a sixteenth more (at least
    // 256 more), so a live series appends for a long while before it is laid out again.
    static std::size_t withRoom(std::size_t count) { return count + std::max<std::size_t>(count / 16, 256); }

    std::size_t levels() const { return m_sizes.size(); }
    std::size_t firstStored() const { return m_firstStored; }
    bool stored(std::size_t level) const { return level >= m_firstStored; }
    // Where a stored level begins in the array of stored levels.
    std::size_t start(std::size_t level) const { return m_starts[level]; }
    std::size_t size(std::size_t level) const { return m_sizes[level]; }
    std::size_t capacity(std::size_t level = 0) const { return m_capacities[level]; }
    // Entries of the stored levels, each at its capacity.
    std::size_t total() const { return m_total; }
    // The series now holds `count` datapoints (at most the capacity).
    void resize(std::size_t count);

    // Level 0 while datapoints are at least a pixel wide, else the first level whose
    // aggregates are.
    std::size_t levelFor(const FrameContext& frame) const;
    // Datapoints per device pixel column in the frame.
    static double perPixel(const FrameContext& frame);

    // Where a level's aggregates go in a frame: aggregate j of level L covers datapoints
    // j * 4^L ... (j + 1) * 4^L - 1 and stands at their middle.
    struct Placement {
        float spacing;          // x distance of neighbouring aggregates
        float firstX;           // x of the first aggregate in view, relative to the frame's origin
        IndexRange range;       // aggregates in view (with `margin` more on each side)
    };
    Placement place(const FrameContext& frame, std::size_t level, int margin) const;

private:
    std::size_t m_firstStored;
    std::vector<std::size_t> m_starts;
    std::vector<std::size_t> m_sizes;
    std::vector<std::size_t> m_capacities;
    std::size_t m_total = 0;
};

}  // namespace kestrel
