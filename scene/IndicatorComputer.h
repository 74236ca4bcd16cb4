// An indicator's values, computed from its source's arrays and kept current as they change:
// only datapoints from the first changed one on are computed again, from the state the
// computation had at a checkpoint before it, so that any sequence of updates gives exactly
// what one computation over the whole series gives.
#pragma once

#include "config/Settings.h"

#include <cstddef>
#include <cstdint>
#include <climits>
#include <functional>
#include <vector>

namespace kestrel {

struct IndicatorInputs {
    // A candle source's arrays (null for a line source).
    const float* open = nullptr;
    const float* high = nullptr;
    const float* low = nullptr;
    const float* close = nullptr;
    // A line source's values (null for candles, whose price the settings choose).
    const float* line = nullptr;
    const float* volume = nullptr;  // null when no volume plot was given
    // VWAP: the session datapoint i is in; empty: the series is one session.
    std::function<std::int64_t(std::size_t)> sessionOf;
};

class IndicatorComputer {
public:
    // The settings with their defaults filled in; throws std::invalid_argument naming a
    // length below 1 or a deviation that is not finite and positive.
    static IndicatorSettings resolved(IndicatorSettings settings);
    // What it needs: candles (stochastic, atr) and volume (vwap, obv).
    static bool needsCandles(IndicatorKind kind);
    static bool needsVolume(IndicatorKind kind);
    // Its series: 1, or 3 for bollinger (middle, upper, lower) and macd (line, signal,
    // histogram), 2 for stochastic (%K, %D).
    static std::size_t outputCount(IndicatorKind kind);

    explicit IndicatorComputer(const IndicatorSettings& settings);

    // Brings the outputs to `size` datapoints, those from `changedFrom` on computed again;
    // those from `available` on (a volume that has not grown yet) are gaps until computed.
    void compute(const IndicatorInputs& inputs, std::size_t size, std::size_t changedFrom,
                 std::size_t available = SIZE_MAX);
    const std::vector<float>& output(std::size_t i) const { return m_outputs[i]; }
    const IndicatorSettings& settings() const { return m_settings; }

    // Datapoints between checkpoints: an update computes at most this many again before its
    // first changed datapoint.
    static constexpr std::size_t kCheckpointSpacing = 512;

private:
    // What the computation carries from one datapoint to the next.
    struct State {
        double sum = 0.0;           // of the window, or of the warm-up
        double sumOfSquares = 0.0;  // of the window (bollinger); the session's volume (vwap)
        double average = 0.0;       // the EMA, the ATR, MACD's fast EMA, the OBV
        double slow = 0.0, slowSum = 0.0;      // MACD's slow EMA and its warm-up
        double signal = 0.0, signalSum = 0.0;  // MACD's signal and its warm-up
        double gain = 0.0, loss = 0.0;         // RSI's averages (their sums while warming up)
        double previous = 0.0;                 // the price (rsi) or close (atr, obv) before
        std::int64_t session = 0;
        std::size_t seen = 0;  // datapoints with values: the recursive kinds step over gaps
        std::size_t gaps = 0;  // in the window (sma, bollinger)
    };
    void step(const IndicatorInputs& in, std::size_t i, State& state);
    // A datapoint the recursive kinds cannot read (a gap in the source or the volume): each
    // output a gap there, the state as it was.
    bool missing(const IndicatorInputs& in, std::size_t i) const;
    double price(const IndicatorInputs& in, std::size_t i) const;

    IndicatorSettings m_settings;
    std::vector<std::vector<float>> m_outputs;
    std::vector<State> m_checkpoints;  // the state before datapoint k * kCheckpointSpacing
    std::size_t m_computed = 0;        // datapoints the outputs hold
};

}  // namespace kestrel
