#include "charts/plots/LineData.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

LineData::LineData(StdPtrVector<float> y) : OneValueData(y.size), m_y(y) {}

HoverValue LineData::getDataUnderMouse(int, double yMouse, double tolerance, bool alwaysReturn,
                                       std::optional<double> xMouse) const {
    const double x = xMouse.value();
    const int n = static_cast<int>(m_y.size);
    // The camera may show space beyond the data; there is nothing to read there.
    if (!(x >= -1.0 && x < n)) {
        return std::nullopt;
    }
    int c = std::min(static_cast<int>(std::floor(x)), n - 1);
    int next = c + 1;
    if (c < 0) {
        c = 0;
    } else {
        next = std::min(c + 1, n - 1);
    }
    const double value = (static_cast<double>(m_y[next]) - m_y[c]) * (x - c) + m_y[c];
    if (!alwaysReturn && !(yMouse > value - tolerance && yMouse < value + tolerance)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kestrel
