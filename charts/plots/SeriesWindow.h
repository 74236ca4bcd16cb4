// Entries of one level of a series that the last frames drew (a level below the stored ones,
// or the datapoints themselves), copied into a small GL buffer: a few views wide, so that
// panning seldom refills it, and never the whole series.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/DetailLevels.h"
#include "charts/shaders/BufferObject.h"

#include <algorithm>
#include <cstddef>

namespace kestrel {

template <class T>
class SeriesWindow {
public:
    const BufferObject& buffer() const { return m_buffer; }
    // The level's entries it holds; empty when it holds nothing.
    IndexRange range() const { return m_range; }

    bool holds(std::size_t level, IndexRange wanted) const {
        return !m_range.empty() && level == m_level && m_range.first <= wanted.first && wanted.end <= m_range.end;
    }
    // Whether it holds anything made from datapoints at or after `datapoint`.
    bool reaches(std::size_t datapoint) const {
        std::size_t perEntry = 1;
        for (std::size_t l = 0; l < m_level; ++l) {
            perEntry *= DetailLevels::kFanOut;
        }
        return !m_range.empty() && static_cast<std::size_t>(m_range.end) * perEntry > datapoint;
    }
    void clear() { m_range = {}; }
    // The entries of `wanted` and a view's width on each side of it, within [0, size).
    static IndexRange widened(IndexRange wanted, std::size_t size) {
        const long long width = wanted.count();
        return {std::max(wanted.first - width, 0LL), std::min(wanted.end + width, static_cast<long long>(size))};
    }
    // New storage each time: rewriting storage an earlier frame still draws from would make
    // the driver wait for that frame.
    void fill(std::size_t level, IndexRange entries, const T* values) {
        m_buffer.upload(values, static_cast<std::size_t>(entries.count()) * sizeof(T), GL_STREAM_DRAW);
        m_level = level;
        m_range = entries;
    }

private:
    BufferObject m_buffer;
    std::size_t m_level = 0;
    IndexRange m_range;
};

}  // namespace kestrel
