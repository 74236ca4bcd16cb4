// A candlestick series: four views of one length on the host's arrays.
#pragma once

#include "charts/plots/StdPtrVector.h"

#include <cstddef>
#include <cstdint>

namespace kestrel {

struct OhlcSeries {
    StdPtrVector<float> open;
    StdPtrVector<float> high;
    StdPtrVector<float> low;
    StdPtrVector<float> close;

    std::uint64_t size() const { return open.size; }
    // Candles [from, size) each have low <= high with open and close within them; throws
    // std::invalid_argument naming the first that does not. Values that are not finite are
    // gaps and pass.
    void checkConsistent(std::size_t from = 0) const;
};

}  // namespace kestrel
