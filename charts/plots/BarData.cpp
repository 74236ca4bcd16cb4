#include "charts/plots/BarData.h"

#include <algorithm>
#include <cmath>

BarData::BarData(StdPtrVector<float> y, std::optional<float> minValue)
    : OneValueData(y.size), m_minValue(minValue.value_or(0.0f)) {
    setSeries(y, 0);
}

void BarData::setSeries(StdPtrVector<float> y, std::size_t from) {
    // A bar spans its base and its value, whichever is higher. Bars below their base
    // (rare: volumes never are) need their own highs, kept from the first one on.
    m_y = y;
    setCount(y.size);
    m_minVector.resize(y.size);
    bool below = !m_maxVector.empty();
    for (std::uint64_t i = from; i < y.size; ++i) {
        m_minVector[i] = std::fmin(m_minValue, y.data[i]);
        below = below || y.data[i] < m_minValue;
    }
    if (below) {
        const std::size_t known = m_maxVector.empty() ? 0 : std::min<std::size_t>(from, m_maxVector.size());
        m_maxVector.resize(y.size);
        for (std::uint64_t i = known; i < y.size; ++i) {
            m_maxVector[i] = std::fmax(m_minValue, y.data[i]);
        }
        m_maxView = {m_maxVector.data(), m_maxVector.size()};
    } else {
        m_maxView = y;
    }
    m_minView = {m_minVector.data(), m_minVector.size()};
}

HoverValue BarData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                      std::optional<double>) const {
    const double value = m_y[index];
    if (alwaysReturn || (yMouse > -tolerance && yMouse < value + tolerance)) {
        return value;
    }
    return std::nullopt;
}
