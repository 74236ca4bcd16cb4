#include "charts/plots/OhlcSeries.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

namespace kestrel {

void OhlcSeries::checkConsistent(std::size_t from) const {
    // Comparisons with NaN are false, so only finite contradictions are refused.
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
