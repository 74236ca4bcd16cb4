#include "charts/plots/BarData.h"

#include <cmath>

BarData::BarData(StdPtrVector<float> y, std::optional<float> minValue)
    : OneValueData(y.size), m_y(y), m_minValue(minValue.value_or(0.0f)), m_maxView(y) {
    // A bar spans its base and its value, whichever is higher. Bars below their base
    // (rare: volumes never are) need their own highs.
    m_minVector.resize(y.size);
    bool below = false;
    for (std::uint64_t i = 0; i < y.size; ++i) {
        m_minVector[i] = std::fmin(m_minValue, y.data[i]);
        below = below || y.data[i] < m_minValue;
    }
    if (below) {
        m_maxVector.resize(y.size);
        for (std::uint64_t i = 0; i < y.size; ++i) {
            m_maxVector[i] = std::fmax(m_minValue, y.data[i]);
        }
        m_maxView = {m_maxVector.data(), m_maxVector.size()};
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
