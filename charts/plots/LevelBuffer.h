// A series' levels of detail in a GL buffer, kept up to date as the series changes.
#pragma once

#include "charts/plots/DetailLevels.h"
#include "charts/shaders/BufferObject.h"

#include <cstddef>
#include <vector>

template <class T>
class LevelBuffer {
public:
    explicit LevelBuffer(QOpenGLFunctions_3_3_Core& gl) : m_buffer(gl), m_layout(0) {}

    const DetailLevels& layout() const { return m_layout; }
    const BufferObject& buffer() const { return m_buffer; }

    // Every level of `count` datapoints, laid out for exactly that many: `datapoint(i)` gives
    // datapoint i and `merge` one aggregate of a run of the level below.
    template <class Datapoint, class Merge>
    void build(std::size_t count, Datapoint datapoint, Merge merge) {
        m_layout = DetailLevels(count);
        const std::vector<T> all = m_layout.template build<T>(datapoint, merge);
        m_buffer.upload(all.data(), all.size() * sizeof(T), GL_STATIC_DRAW);
    }

    // The series now holds `count` datapoints, those from `from` on new or changed. The first
    // update lays the levels out with room to grow and keeps their values, so later ones
    // rewrite only what changed; a series that outgrows the room is laid out afresh.
    template <class Datapoint, class Merge>
    void update(std::size_t count, std::size_t from, Datapoint datapoint, Merge merge) {
        if (m_values.empty() || count > m_layout.capacity()) {
            m_layout = DetailLevels(count, count + count / 2);
            m_values = m_layout.template build<T>(datapoint, merge);
            m_buffer.upload(m_values.data(), m_values.size() * sizeof(T), GL_DYNAMIC_DRAW);
            return;
        }
        m_layout.resize(count);
        m_layout.refresh(m_values, from, datapoint, merge, [this](std::size_t first, std::size_t n) {
            m_buffer.uploadRange(first * sizeof(T), m_values.data() + first, n * sizeof(T));
        });
    }

private:
    BufferObject m_buffer;
    DetailLevels m_layout;
    std::vector<T> m_values;  // kept once the series is live
};
