/*
 * Builds a random candle series in one pass, each candle opening at the close before it. Three
 * normal generators share one seeded engine but keep their own spare values, so the order of draws
 * in the loop fixes the numbers: moving or adding one changes the rest.
 */
#include "python/ToyCandlestickData.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace kestrel;

namespace {

// Normal values by Marsaglia's polar method in single precision: each draw makes two, the
// second kept for the next request.
class PolarNormal {
public:
    explicit PolarNormal(std::minstd_rand& engine) : m_engine(engine) {}

    float next() {
        if (m_hasKept) {
            m_hasKept = false;
            return m_kept;
        }
        float u = 0.0f;
        float v = 0.0f;
        float s = 0.0f;
        // Points outside the unit circle are redrawn, as is the centre, where the logarithm and
        // division below have no finite result.
        do {
            u = 2.0f * uniform() - 1.0f;
            v = 2.0f * uniform() - 1.0f;
            s = u * u + v * v;
        } while (s > 1.0f || s == 0.0f);
        const float f = std::sqrt(-2.0f * std::log(s) / s);
        m_kept = v * f;
        m_hasKept = true;
        return u * f;
    }

private:
    // The engine's lowest value is 1, so subtracting it lets the result reach 0.
    float uniform() { return static_cast<float>(m_engine() - 1) * 0x1p-31f; }

    std::minstd_rand& m_engine;
    bool m_hasKept = false;
    float m_kept = 0.0f;
};

}  // namespace

ToyCandlestickData utils_toyCandlestickData(int count, const ToyCandlestickOptions& o) {
    std::minstd_rand engine(o.seed);  // a seed of 0 (mod 2^31 - 1) starts at state 1
    PolarNormal closes(engine);
    PolarNormal wicks(engine);
    PolarNormal volumes(engine);
    ToyCandlestickData d;
    for (auto* series : {&d.open, &d.high, &d.low, &d.close, &d.volume}) {
        series->resize(static_cast<std::size_t>(count));
    }
    d.dates.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float open = i == 0 ? o.startValue : d.close[i - 1];
        const float close = o.phi * open + (o.errorStd * closes.next() + 0.0f);
        // The two wicks use up one pair, so this generator carries nothing over to the next
        // candle.
        const float up = std::abs(o.highLowStd * wicks.next() + 0.0f);
        const float down = std::abs(o.highLowStd * wicks.next() + 0.0f);
        d.open[i] = open;
        d.close[i] = close;
        d.high[i] = std::max(open, close) + up;
        d.low[i] = std::min(open, close) - down;
        d.volume[i] = std::max(o.volumeMin, o.volumeStd * volumes.next() + o.volumeMean);
        // Multiplied from the index, not summed, so rounding does not build up: at 1.5 seconds,
        // candle 3 lies 4500000 microseconds after the start.
        d.dates[i] = o.startDate + std::chrono::microseconds(std::llround(
                                       static_cast<double>(i) * static_cast<double>(o.timeResolutionSeconds) * 1e6));
    }
    return d;
}
