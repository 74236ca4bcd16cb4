/*
 * Finds the lowest and highest finite value in a run of datapoints without reading them all.
 * refresh condenses each group of 8 entries into one block, level upon level, until a level has at
 * most 8; range then climbs these levels and reads few entries on each. Level 0 is the caller's
 * own data, so changed values must be announced through refresh before the next query.
 */
#include "scene/RangePyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Extremes of finite values only: NaN and infinities are gaps in a series, and a range
// reaching infinity could not be shown. fmin and fmax pass over NaN.
void widen(float& lo, float& hi, float low, float high) {
    // A side that starts as NaN takes the first finite value. A block of gaps alone stays NaN and
    // is passed over again one level up.
    if (std::isfinite(low)) {
        lo = std::fmin(lo, low);
    }
    if (std::isfinite(high)) {
        hi = std::fmax(hi, high);
    }
}

}  // namespace

void RangePyramid::build(StdPtrVector<float> lows, StdPtrVector<float> highs) {
    m_blockLows.clear();
    m_blockHighs.clear();
    refresh(lows, highs, 0);
}

void RangePyramid::refresh(StdPtrVector<float> lows, StdPtrVector<float> highs, std::size_t from) {
    m_lows = lows;
    m_highs = highs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::size_t index = 0;
    // below points into the previous level's buffer. Growing the outer vectors moves the inner
    // ones but keeps their buffers, so the pointers stay valid.
    for (Level below = level(0); below.size > kFanOut; below = level(++index)) {
        const std::size_t blocks = (below.size + kFanOut - 1) / kFanOut;
        if (index == m_blockLows.size()) {
            m_blockLows.emplace_back();
            m_blockHighs.emplace_back();
        }
        std::vector<float>& blockLows = m_blockLows[index];
        std::vector<float>& blockHighs = m_blockHighs[index];
        blockLows.resize(blocks);
        blockHighs.resize(blocks);
        // With 130 datapoints and from at 100, level 1 has 17 blocks and remakes 12 to 16; level 2
        // has 3 and remakes 1 and 2.
        from /= kFanOut;
        for (std::size_t block = from; block < blocks; ++block) {
            float lo = nan;
            float hi = nan;
            for (std::size_t i = block * kFanOut; i < std::min(below.size, (block + 1) * kFanOut); ++i) {
                widen(lo, hi, below.lows[i], below.highs[i]);
            }
            blockLows[block] = lo;
            blockHighs[block] = hi;
        }
    }
    // range takes this count as the index of the top level.
    m_blockLows.resize(index);
    m_blockHighs.resize(index);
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
        // The top level has no blocks above it, so this loop reads all that is left there. For [5,
        // 100) of 130 datapoints, level 0 reads 5 to 7 and 96 to 99; level 1 is left with [1, 12)
        // and reads 1 to 7 and 8 to 11.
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
