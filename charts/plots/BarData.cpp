#include "charts/plots/BarData.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

BarData::BarData(StdPtrVector<float> y, std::optional<float> minValue)
    : OneValueData(y.size), m_y(y), m_minValue(minValue.value_or(0.0f)) {}

ValueRange BarData::rangeAt(std::size_t i) const {
    const float y = m_y.data[i];
    ValueRange range;
    // With base 0, a value of -3 gives the range -3 to 0.
    if (std::isfinite(y)) {
        range.widenLow(std::min(y, m_minValue));
        range.widenHigh(std::max(y, m_minValue));
    }
    return range;
}

HoverValue BarData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                      std::optional<double>) const {
    const double value = m_y[index];
    // A bar answers over the span it covers, from its base to its value in either direction.
    const ValueRange span = rangeAt(static_cast<std::size_t>(index));
    if (alwaysReturn || (!span.empty() && yMouse > span.low - tolerance && yMouse < span.high + tolerance)) {
        return value;
    }
    return std::nullopt;
}

}  // namespace kestrel
