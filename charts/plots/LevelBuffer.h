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

    // Every level of `count` datapoints, laid out for exactly that many and made in the GPU
    // buffer itself, so a long series is written once: no copy is kept until the series
    // changes.
    template <class Source>
    void build(std::size_t count, const Source& source) {
        m_live = false;
        const std::size_t bytes = AggregateLevels<T>::layoutFor(count, m_levels.layout().firstStored()).total() * sizeof(T);
        const bool made = m_buffer.fillInPlace(bytes, GL_STATIC_DRAW, [&](void* store) {
            m_levels.buildInto(static_cast<T*>(store), count, source);
        });
        if (!made) {
            std::vector<T> values(bytes / sizeof(T));
            m_levels.buildInto(values.data(), count, source);
            m_buffer.upload(values.data(), bytes, GL_STATIC_DRAW);
        }
    }

    // The series now holds `count` datapoints, those from `from` on new or changed. The first
    // update lays the levels out with room to grow and keeps their values, so later ones
    // rewrite only what changed; a series that outgrows the room is laid out afresh.
    template <class Source>
    void update(std::size_t count, std::size_t from, const Source& source) {
        if (!m_live || count > m_levels.layout().capacity()) {
            m_live = true;
            m_levels.build(count, count + count / 2, source);
            upload(GL_DYNAMIC_DRAW);
            return;
        }
        m_levels.refresh(count, from, source, [this](std::size_t first, std::size_t n) {
            m_buffer.uploadRange(first * sizeof(T), m_levels.values().data() + first, n * sizeof(T));
        });
    }

private:
    void upload(unsigned int usage) {
        m_buffer.upload(m_levels.values().data(), m_levels.values().size() * sizeof(T), usage);
    }

    BufferObject m_buffer;
    AggregateLevels<T> m_levels;
    bool m_live = false;  // the values are kept once the series changes
};
