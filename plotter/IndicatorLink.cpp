#include "plotter/IndicatorLink.h"

#include <algorithm>

namespace kestrel {

bool IndicatorLink::draws(std::uint64_t plot) const {
    return std::any_of(m_drawn.begin(), m_drawn.end(), [plot](const Drawn& d) { return d.plot == plot; });
}

void IndicatorLink::grow(std::size_t size, std::size_t changedFrom) {
    std::size_t guide = 0;
    for (const Drawn& d : m_drawn) {
        if (d.guide) {
            if (m_guides.size() <= guide) {
                m_guides.emplace_back();
            }
            m_guides[guide++].resize(size, *d.guide);
        }
        if (d.coloredBySign) {
            const std::vector<float>& values = m_computer.output(static_cast<std::size_t>(d.outputs.front()));
            const std::size_t from = std::min(changedFrom, m_signs.size());
            m_signs.resize(size);
            for (std::size_t i = from; i < size; ++i) {
                m_signs[i] = values[i] < 0.0f ? 1 : 0;
            }
        }
    }
}

std::vector<SeriesArray> IndicatorLink::arraysOf(const Drawn& d) const {
    std::vector<SeriesArray> arrays;
    if (d.guide) {
        std::size_t guide = 0;
        for (const Drawn& other : m_drawn) {
            if (&other == &d) {
                break;
            }
            guide += other.guide ? 1 : 0;
        }
        arrays.emplace_back(m_guides[guide].data());
        return arrays;
    }
    for (int output : d.outputs) {
        arrays.emplace_back(m_computer.output(static_cast<std::size_t>(output)).data());
    }
    if (d.coloredBySign) {
        arrays.emplace_back(m_signs.data());
    }
    return arrays;
}

}  // namespace kestrel
