// The values of a bar series and the base every bar starts from.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <vector>

class BarData : public OneValueData {
public:
    BarData(StdPtrVector<float> y, std::optional<float> minValue);

    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    // The base value: the joint range of the subplot includes where the bars start.
    const StdPtrVector<float>& getMinVector() const override { return m_minView; }
    const StdPtrVector<float>& getMaxVector() const override { return m_y; }

    StdPtrVector<float> m_y;
    const std::vector<float> m_barBasis{0, 0, 0, 1, 1, 0, 1, 1};
    const std::vector<float> m_lineBasis{0, 0, 0, 1};
    float m_minValue;
    std::vector<float> m_minVector;
    StdPtrVector<float> m_minView;
};
