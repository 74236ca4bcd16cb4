#include "charts/plots/LineData.h"

#include <algorithm>
#include <cmath>

LineData::LineData(StdPtrVector<float> y) : OneValueData(y.size), m_y(y) {}

HoverValue LineData::getDataUnderMouse(int, double yMouse, double tolerance, bool alwaysReturn,
                                       std::optional<double> xMouse) const {
    const double x = xMouse.value();
    const int n = static_cast<int>(m_y.size);
    // The camera may show space beyond the data; there is nothing to read there.
    if (!(x >= -m_delta && x < n * m_delta)) {
        return std::nullopt;
    }
    // Rounding of x / delta may reach n just below n * delta.
    int c = std::min(static_cast<int>(std::floor(x / m_delta)), n - 1);
    int next = c + 1;
    if (c < 0) {
        c = 0;
    } else {
        next = std::min(c + 1, n - 1);
    }
    const double value = (static_cast<double>(m_y[next]) - m_y[c]) / m_delta * (x - c * m_delta) + m_y[c];
    if (!alwaysReturn && !(yMouse > value - tolerance && yMouse < value + tolerance)) {
        return std::nullopt;
    }
    return value;
}
