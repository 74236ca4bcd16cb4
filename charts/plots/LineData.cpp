#include "charts/plots/LineData.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

LineData::LineData(StdPtrVector<float> y) : OneValueData(y.size), m_y(y) {}

HoverValue LineData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                       std::optional<double> xMouse) const {
    // The value of the datapoint whose column holds the cursor, never one between datapoints;
    // beyond the data's columns (the camera may show space there) and in a gap there is
    // nothing to read.
    const int n = static_cast<int>(m_y.size);
    const double x = xMouse.value_or(index);
    if (!(x >= -0.5 && x < n - 0.5) || index < 0 || index >= n || !std::isfinite(m_y[index])) {
        return std::nullopt;
    }
    const double value = m_y[index];
    if (!alwaysReturn && !(yMouse > value - tolerance && yMouse < value + tolerance)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace kestrel
