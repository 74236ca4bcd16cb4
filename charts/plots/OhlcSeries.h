// A checked candlestick series: four views of one length on the host's arrays.
#pragma once

#include "charts/plots/StdPtrVector.h"

struct OhlcSeries {
    StdPtrVector<float> open;
    StdPtrVector<float> high;
    StdPtrVector<float> low;
    StdPtrVector<float> close;

    std::uint64_t size() const { return open.size; }
};
