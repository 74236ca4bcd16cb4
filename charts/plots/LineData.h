// The y values of a line plot, viewed on the caller's array.
#pragma once

#include "charts/plots/BasePlotData.h"

namespace kestrel {

class LineData : public OneValueData {
public:
    explicit LineData(StdPtrVector<float> y);
    void setSeries(StdPtrVector<float> y) {
        m_y = y;
        setCount(y.size);
    }

    // Linear interpolation between the datapoints around xMouse. Nothing for a cursor
    // outside -1 ... N; throws std::bad_optional_access without an x.
    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getYData() const override { return m_y; }
    ValueRange rangeAt(std::size_t i) const override {
        ValueRange range;
        range.widenLow(m_y.data[i]);
        range.widenHigh(m_y.data[i]);
        return range;
    }

private:
    StdPtrVector<float> m_y;
};

}  // namespace kestrel
