#include "scene/RangePyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Extremes of finite values only: NaN and infinities are gaps in a series, and a range
// reaching infinity could not be shown. fmin and fmax pass over NaN.
void widen(float& lo, float& hi, float low, float high) {
    if (std::isfinite(low)) {
        lo = std::fmin(lo, low);
    }
    if (std::isfinite(high)) {
        hi = std::fmax(hi, high);
    }
}

}  // namespace

void RangePyramid::build(StdPtrVector<float> lows, StdPtrVector<float> highs) {
    m_lows = lows;
    m_highs = highs;
    m_blockLows.clear();
    m_blockHighs.clear();
    Level below = level(0);
    while (below.size > kFanOut) {
        const std::size_t blocks = (below.size + kFanOut - 1) / kFanOut;
        std::vector<float> blockLows(blocks, std::numeric_limits<float>::quiet_NaN());
        std::vector<float> blockHighs(blocks, std::numeric_limits<float>::quiet_NaN());
        for (std::size_t i = 0; i < below.size; ++i) {
            widen(blockLows[i / kFanOut], blockHighs[i / kFanOut], below.lows[i], below.highs[i]);
        }
        m_blockLows.push_back(std::move(blockLows));
        m_blockHighs.push_back(std::move(blockHighs));
        below = level(m_blockLows.size());
    }
}

RangePyramid::Level RangePyramid::level(std::size_t index) const {
    if (index == 0) {
        return {m_lows.data, m_highs.data, m_lows.size};
    }
    const std::vector<float>& lows = m_blockLows[index - 1];
    return {lows.data(), m_blockHighs[index - 1].data(), lows.size()};
}

std::pair<float, float> RangePyramid::range(std::size_t begin, std::size_t end) const {
    float lo = std::numeric_limits<float>::quiet_NaN();
    float hi = lo;
    end = std::min(end, m_lows.size);
    // Whole blocks are read one level up; only the ragged ends are read at each level.
    for (std::size_t index = 0; begin < end; ++index) {
        const Level l = level(index);
        const bool top = index == m_blockLows.size();
        while (begin < end && (top || begin % kFanOut != 0)) {
            widen(lo, hi, l.lows[begin], l.highs[begin]);
            ++begin;
        }
        while (begin < end && end % kFanOut != 0) {
            --end;
            widen(lo, hi, l.lows[end], l.highs[end]);
        }
        begin /= kFanOut;
        end /= kFanOut;
    }
    return {lo, hi};
}
