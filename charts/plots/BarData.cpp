#include "charts/plots/BarData.h"

BarData::BarData(StdPtrVector<float> y, std::optional<float> minValue)
    : OneValueData(y.size),
      m_y(y),
      m_minValue(minValue.value_or(0.0f)),
      m_minVector(y.size, m_minValue),
      m_minView{m_minVector.data(), m_minVector.size()} {}

HoverValue BarData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                      std::optional<double>) const {
    const double value = m_y[index];
    if (alwaysReturn || (yMouse > -tolerance && yMouse < value + tolerance)) {
        return value;
    }
    return std::nullopt;
}
