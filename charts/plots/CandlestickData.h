// Open, high, low and close of a candlestick series, viewed on the caller's arrays.
#pragma once

#include "charts/plots/BasePlotData.h"
#include "charts/plots/OhlcSeries.h"

#include <vector>

namespace kestrel {

class CandlestickData : public FourValueData {
public:
    explicit CandlestickData(const OhlcSeries& series);
    void setSeries(const OhlcSeries& series);

    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    // Non-finite prices leave their side at its starting infinity, so a candle with low NaN and
    // high 12 gives an empty range, not a half-open one.
    ValueRange rangeAt(std::size_t i) const override {
        ValueRange range;
        range.widenLow(m_low.data[i]);
        range.widenHigh(m_high.data[i]);
        return range;
    }

    StdPtrVector<float> m_open;
    StdPtrVector<float> m_high;
    StdPtrVector<float> m_low;
    StdPtrVector<float> m_close;
    const std::vector<float> m_bodyBasis{0, 0, 0, -1, 1, 0, 1, -1};
    // Pairs of x and y: two horizontal caps half a unit either side of the centre, at 0 and -1,
    // then the vertical wick joining them.
    const std::vector<float> m_wickAndCapsBasis{-0.5f, 0, 0.5f, 0, -0.5f, -1, 0.5f, -1, 0, 0, 0, -1};
    const std::vector<float> m_singleLineBasis{0, 0, 0, -1};
};

}  // namespace kestrel
