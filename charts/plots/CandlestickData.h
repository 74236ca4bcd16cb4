// Open, high, low and close of a candlestick series, viewed on the caller's arrays.
#pragma once

#include "charts/plots/BasePlotData.h"

#include <vector>

class Configs;

class CandlestickData : public FourValueData {
public:
    CandlestickData(Configs& configs, const float* open, std::size_t openSize, const float* high, std::size_t highSize,
                    const float* low, std::size_t lowSize, const float* close, std::size_t closeSize);

    HoverValue getDataUnderMouse(int index, double yMouse, double tolerance, bool alwaysReturn,
                                 std::optional<double> xMouse) const override;
    const StdPtrVector<float>& getMinVector() const override { return m_low; }
    const StdPtrVector<float>& getMaxVector() const override { return m_high; }

    StdPtrVector<float> m_open;
    StdPtrVector<float> m_high;
    StdPtrVector<float> m_low;
    StdPtrVector<float> m_close;
    Configs& m_configs;
    const std::vector<float> m_bodyBasis{0, 0, 0, -1, 1, 0, 1, -1};
    const std::vector<float> m_wickAndCapsBasis{-0.5f, 0, 0.5f, 0, -0.5f, -1, 0.5f, -1, 0, 0, 0, -1};
    const std::vector<float> m_singleLineBasis{0, 0, 0, -1};
};
