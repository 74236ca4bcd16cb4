// Synthetic candles for trying the plotter without market data: closes follow a
// first-order autoregressive process, wicks and volumes are random around them.
#pragma once

#include "config/Settings.h"

#include <chrono>
#include <cstdint>
#include <vector>

struct ToyCandlestickOptions {
    float phi = 0.999999f;
    float startValue = 2000.0f;
    kestrel::TimePoint startDate;
    float timeResolutionSeconds = 1.0f;
    float errorStd = 2.0f;
    float highLowStd = 0.5f;
    float volumeMean = 1000.0f;
    float volumeStd = 250.0f;
    float volumeMin = 10.0f;
    std::uint32_t seed = 0;
};

struct ToyCandlestickData {
    std::vector<float> open;
    std::vector<float> high;
    std::vector<float> low;
    std::vector<float> close;
    std::vector<float> volume;
    std::vector<kestrel::TimePoint> dates;
};

// Single-precision throughout, from one std::minstd_rand engine; the same options give the
// same numbers on every call.
ToyCandlestickData utils_toyCandlestickData(int count, const ToyCandlestickOptions& options);
