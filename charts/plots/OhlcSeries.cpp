#include "charts/plots/OhlcSeries.h"

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace kestrel {

namespace {

// Candles worth another thread.
constexpr std::size_t kParallelCandles = 1 << 16;

}  // namespace

void OhlcSeries::checkConsistent(std::size_t from) const {
    // Comparisons with NaN are false, so only finite contradictions are refused. A pass
    // without branches first (one the compiler can vectorise): candles are consistent far
    // more often than not, and the first contradiction is looked for only when there is one.
    // Chunks of a long series are checked at once on the task pool's threads.
    const bool contradicted = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(from, size(), kParallelCandles), false,
        [this](const tbb::blocked_range<std::size_t>& chunk, bool found) {
            for (std::size_t i = chunk.begin(); i < chunk.end(); ++i) {
                const float lo = low.data[i];
                const float hi = high.data[i];
                const float o = open.data[i];
                const float c = close.data[i];
                found |= (lo > hi) | (o < lo) | (o > hi) | (c < lo) | (c > hi);
            }
            return found;
        },
        std::logical_or<>());
    if (!contradicted) {
        return;
    }
    for (std::size_t i = from; i < size(); ++i) {
        const float lo = low.data[i];
        const float hi = high.data[i];
        if (lo > hi) {
            throw std::invalid_argument(fmt::format("Candle {} has its high {} below its low {}.", i, hi, lo));
        }
        for (const auto& [name, value] : {std::pair{"open", open.data[i]}, {"close", close.data[i]}}) {
            if (value < lo || value > hi) {
                throw std::invalid_argument(
                    fmt::format("Candle {} has its {} {} outside its low {} and high {}.", i, name, value, lo, hi));
            }
        }
    }
}

}  // namespace kestrel
