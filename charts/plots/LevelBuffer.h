// A series' levels of detail in a GL buffer, kept up to date as the series changes.
#pragma once

#include "charts/plots/AggregateLevels.h"
#include "charts/shaders/BufferObject.h"

#include <cstddef>
#include <vector>

template <class T>
class LevelBuffer {
public:
    explicit LevelBuffer(std::size_t firstStored = 0)
        : m_buffer(), m_levels(firstStored) {}

    const DetailLevels& layout() const { return m_levels.layout(); }
    const BufferObject& buffer() const { return m_buffer; }

    // Every level of `count` datapoints, laid out with room to grow and made in the GPU buffer
    // itself, so a long series is written once and no copy is kept.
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
    }

private:
    static constexpr std::size_t kMaxRoomyBytes = 2'147'483'647;

    BufferObject m_buffer;
    AggregateLevels<T> m_levels;
};
