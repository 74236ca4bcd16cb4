// A series' levels of detail in GL buffers, kept up to date as the series changes.
#pragma once

#include "charts/FrameContext.h"
#include "charts/plots/AggregateLevels.h"
#include "charts/plots/SeriesWindow.h"
#include "charts/shaders/BufferObject.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrel {

template <class T>
class LevelBuffer {
public:
    // Levels from `firstStored` (at least 1) on live in one GPU buffer. The series itself is
    // never copied whole: the entries of a lower level a frame draws (a view at most a few
    // pixels per entry wide) are copied into a small window buffer, three views wide so that
    // panning seldom refills it.
    // Levels 0 and 1 come from the series as drawn: a buffer a sixteenth of the series, written
    // at once (the driver clears a new buffer page by page, on one core).
    explicit LevelBuffer(std::size_t firstStored = 2) : m_levels(firstStored) {}

    const DetailLevels& layout() const { return m_levels.layout(); }
    // The stored levels, one after another.
    const BufferObject& buffer() const { return m_buffer; }

    // Every stored level of `count` datapoints, laid out with room to grow and made in the GPU
    // buffer itself, so a long series is written once and no copy is kept.
    template <class Source>
    void build(std::size_t count, const Source& source) {
        const std::size_t firstStored = m_levels.layout().firstStored();
        const auto bytesFor = [&](std::size_t capacity) {
            return AggregateLevels<T>::layoutFor(count, capacity, firstStored).total() * sizeof(T);
        };
        // Room only while the buffer stays within what every driver addresses: llvmpipe reads
        // vertex data through signed 32-bit offsets.
        const std::size_t roomy = DetailLevels::withRoom(count);
        const std::size_t capacity = bytesFor(roomy) <= kMaxRoomyBytes ? roomy : count;
        const std::size_t bytes = bytesFor(capacity);
        const bool made = m_buffer.fillInPlace(bytes, GL_DYNAMIC_DRAW, [&](void* store) {
            m_levels.buildInto(static_cast<T*>(store), count, capacity, source);
        });
        if (!made) {
            std::vector<T> values(bytes / sizeof(T));
            m_levels.buildInto(values.data(), count, capacity, source);
            m_buffer.upload(values.data(), bytes, GL_DYNAMIC_DRAW);
        }
        m_window.clear();
    }

    // The series now holds `count` datapoints, those from `from` on new or changed: within the
    // room, only their aggregates are made again and written to the buffer (reading the few
    // unchanged neighbours they merge with back from it); a series that outgrows the room is
    // laid out afresh.
    template <class Source>
    void update(std::size_t count, std::size_t from, const Source& source) {
        if (count > m_levels.layout().capacity()) {
            build(count, source);
            return;
        }
        m_levels.refreshThrough(
            count, from, source,
            [this](std::size_t first, std::size_t n, T* out) {
                m_buffer.downloadRange(first * sizeof(T), out, n * sizeof(T));
            },
            [this](std::size_t first, const T* values, std::size_t n) {
                m_buffer.uploadRange(first * sizeof(T), values, n * sizeof(T));
            });
        if (m_window.reaches(from)) {
            m_window.clear();
        }
    }

    // Where a draw reads entries of one level: `buffer` holds the level's entries from its
    // entry `first` on, `count` of them, starting at the buffer's entry `base`.
    struct Slice {
        const BufferObject& buffer;
        long long base;
        long long first;
        long long count;
        // Where the level's entry `index` is in the buffer.
        long long at(long long index) const { return base + index - first; }
    };
    // The slice that holds the level's entries in `range` (within the level): a stored level
    // whole, a lower one through the window, filled from the series when it does not hold them.
    template <class Source>
    Slice slice(std::size_t level, IndexRange range, const Source& source) {
        const DetailLevels& layout = m_levels.layout();
        if (layout.stored(level)) {
            return {m_buffer, static_cast<long long>(layout.start(level)), 0,
                    static_cast<long long>(layout.size(level))};
        }
        if (!m_window.holds(level, range)) {
            const IndexRange wide = SeriesWindow<T>::widened(range, layout.size(level));
            std::vector<T> values(static_cast<std::size_t>(wide.count()));
            for (long long j = wide.first; j < wide.end; ++j) {
                values[static_cast<std::size_t>(j - wide.first)] =
                    m_levels.aggregate(level, static_cast<std::size_t>(j), source);
            }
            m_window.fill(level, wide, values.data());
        }
        return {m_window.buffer(), 0, m_window.range().first, m_window.range().count()};
    }

private:
    static constexpr std::size_t kMaxRoomyBytes = 2'147'483'647;

    BufferObject m_buffer;
    AggregateLevels<T> m_levels;
    SeriesWindow<T> m_window;
};

}  // namespace kestrel
