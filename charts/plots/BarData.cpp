#include "charts/plots/BarData.h"

BarData::BarData(Configs& configs, std::optional<float> minValue, const float* y, std::size_t count)
    : OneValueData(count),
      m_configs(configs),
      m_y{y, count},
      m_minValue(minValue.value_or(0.0f)),
      m_minVector(count, m_minValue),
      m_minView{m_minVector.data(), m_minVector.size()} {}

HoverValue BarData::getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                      std::optional<double>) const {
    const double value = m_y[index];
    if (alwaysReturn || (yMouse > -tolerance && yMouse < value + tolerance)) {
        return value;
    }
    return std::nullopt;
}
