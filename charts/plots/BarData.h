// The values of a bar series and the base every bar starts from.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <vector>

namespace kestrel {

class BarData : public OneValueData {
public:
    BarData(StdPtrVector<float> y, std::optional<float> minValue);
    void setSeries(StdPtrVector<float> y) {
        m_y = y;
        setCount(y.size);
    }

    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    // A bar spans its base and its value, whichever is higher, so the subplot's range includes
    // where the bars start and bars below it; a bar without a finite value spans nothing.
    ValueRange rangeAt(std::size_t i) const override;

    StdPtrVector<float> m_y;
    const std::vector<float> m_barBasis{0, 0, 0, 1, 1, 0, 1, 1};
    const std::vector<float> m_lineBasis{0, 0, 0, 1};
    float m_minValue;
};

}  // namespace kestrel
