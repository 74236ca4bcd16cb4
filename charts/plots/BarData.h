// The values of a bar series and the base every bar starts from.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <vector>

class BarData : public OneValueData {
public:
    BarData(StdPtrVector<float> y, std::optional<float> minValue);
    // The series now is `y`, its values from `from` on new or changed.
    void setSeries(StdPtrVector<float> y, std::size_t from);

    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    // Each bar's lower and upper end: its base and its value, so the joint range of the
    // subplot includes where the bars start and bars below it.
    const StdPtrVector<float>& getMinVector() const override { return m_minView; }
    const StdPtrVector<float>& getMaxVector() const override { return m_maxView; }

    StdPtrVector<float> m_y;
    const std::vector<float> m_barBasis{0, 0, 0, 1, 1, 0, 1, 1};
    const std::vector<float> m_lineBasis{0, 0, 0, 1};
    float m_minValue;
    std::vector<float> m_minVector;
    std::vector<float> m_maxVector;  // only for bars below their base
    StdPtrVector<float> m_minView;
    StdPtrVector<float> m_maxView;
};
