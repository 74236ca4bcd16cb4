// A series' levels of detail in a GL buffer, kept up to date as the series changes.
#pragma once

#include "charts/plots/AggregateLevels.h"
#include "charts/shaders/BufferObject.h"

#include <cstddef>

template <class T>
class LevelBuffer {
public:
    explicit LevelBuffer(QOpenGLFunctions_3_3_Core& gl, std::size_t firstStored = 0)
        : m_buffer(gl), m_levels(firstStored) {}

    const DetailLevels& layout() const { return m_levels.layout(); }
    const BufferObject& buffer() const { return m_buffer; }

    // Every level of `count` datapoints, laid out for exactly that many. Only the GPU keeps
    // them until the series changes.
    template <class Source>
    void build(std::size_t count, const Source& source) {
        m_levels.build(count, count, source);
        upload(GL_STATIC_DRAW);
        m_levels.releaseValues();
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
