// The lowest and highest value of any run of datapoints in O(log N): block minima and
// maxima of 8, 64, 512, ... datapoints over per-datapoint views it does not copy.
#pragma once

#include "charts/plots/StdPtrVector.h"

#include <cstddef>
#include <utility>
#include <vector>

class RangePyramid {
public:
    // The views must outlive the pyramid or the next build.
    void build(StdPtrVector<float> lows, StdPtrVector<float> highs);
    // The views now are `lows` and `highs` (as long as before or longer), their values from
    // `from` on new or changed: only the blocks over those are made again.
    void refresh(StdPtrVector<float> lows, StdPtrVector<float> highs, std::size_t from);
    // (lowest, highest) of datapoints [begin, end); NaN and infinite values never count,
    // and a run of nothing else (or an empty one) gives NaN.
    std::pair<float, float> range(std::size_t begin, std::size_t end) const;

private:
    static constexpr std::size_t kFanOut = 8;

    struct Level {
        const float* lows;
        const float* highs;
        std::size_t size;
    };
    Level level(std::size_t index) const;

    StdPtrVector<float> m_lows;
    StdPtrVector<float> m_highs;
    std::vector<std::vector<float>> m_blockLows;  // level 1 on
    std::vector<std::vector<float>> m_blockHighs;
};
