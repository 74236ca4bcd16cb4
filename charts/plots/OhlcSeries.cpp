#include "charts/plots/OhlcSeries.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace kestrel {

void OhlcSeries::checkConsistent(std::size_t from) const {
    // Comparisons with NaN are false, so only finite contradictions are refused. A pass
    // without branches first (one the compiler can vectorise): candles are consistent far
    // more often than not, and the first contradiction is looked for only when there is one.
    bool contradicted = false;
    for (std::size_t i = from; i < size(); ++i) {
        const float lo = low.data[i];
        const float hi = high.data[i];
        const float o = open.data[i];
        const float c = close.data[i];
        contradicted |= (lo > hi) | (o < lo) | (o > hi) | (c < lo) | (c > hi);
    }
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
