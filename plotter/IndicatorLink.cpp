/*
 * Turns an indicator's kind into what the chart needs to show it, and keeps the colour index of
 * sign-coloured plots in step with the computed values. The lookups by kind are static and share
 * no state. Once the computer has new outputs, grow() remakes the signs from them, and arraysOf()
 * then hands out pointers to outputs and signs together.
 */
#include "plotter/IndicatorLink.h"

#include <algorithm>

namespace kestrel {

std::vector<IndicatorLink::Drawn> IndicatorLink::layoutOf(IndicatorKind kind) {
    // The plot stays 0 here: a layout follows from the kind alone and names no plot yet.
    const auto line = [](int output) { return Drawn{0, {output}, false}; };
    switch (kind) {
        case IndicatorKind::bollinger:
            return {Drawn{0, {1, 2}, false}, line(0)};
        case IndicatorKind::macd:
            return {Drawn{0, {2}, true}, line(0), line(1)};
        case IndicatorKind::stochastic:
            return {line(0), line(1)};
        default:
            return {line(0)};
    }
}

std::vector<double> IndicatorLink::guidesOf(IndicatorKind kind) {
    switch (kind) {
        case IndicatorKind::macd:
            return {0.0};
        case IndicatorKind::rsi:
            return {70.0, 30.0};
        case IndicatorKind::stochastic:
            return {80.0, 20.0};
        default:
            return {};
    }
}

const char* IndicatorLink::nameOf(IndicatorKind kind) {
    static const char* names[] = {"SMA", "EMA", "WMA", "Bollinger", "RSI", "MACD", "Stochastic", "ATR", "VWAP", "OBV"};
    // Indexed by the enumerator's value, so the list must keep the enum's order and length.
    return names[static_cast<int>(kind)];
}

PriceFormat IndicatorLink::formatOf(IndicatorKind kind) {
    // Oscillators read out with decimals of their own; averages with their source's grid.
    PriceFormat format;
    if (kind == IndicatorKind::rsi || kind == IndicatorKind::stochastic) {
        format.decimals = 1;
    } else if (kind == IndicatorKind::macd) {
        format.decimals = 3;
    }
    return format;
}

bool IndicatorLink::ownPaneByDefault(IndicatorKind kind) {
    return kind == IndicatorKind::rsi || kind == IndicatorKind::macd || kind == IndicatorKind::stochastic ||
           kind == IndicatorKind::atr || kind == IndicatorKind::obv;
}

std::optional<std::pair<double, double>> IndicatorLink::fixedRangeOf(IndicatorKind kind) {
    if (kind == IndicatorKind::rsi || kind == IndicatorKind::stochastic) {
        return std::pair{0.0, 100.0};
    }
    return std::nullopt;
}

bool IndicatorLink::draws(std::uint64_t plot) const {
    return std::any_of(m_drawn.begin(), m_drawn.end(), [plot](const Drawn& d) { return d.plot == plot; });
}

void IndicatorLink::grow(std::size_t size, std::size_t changedFrom) {
    for (const Drawn& d : m_drawn) {
        if (d.coloredBySign) {
            const std::vector<float>& values = m_computer.output(static_cast<std::size_t>(d.outputs.front()));
            // Never starts past the first sign not yet made: with 100 signs, a `size` of 105 and
            // `changedFrom` 103 it starts at 100, so signs 100 to 102 are computed too instead of
            // staying at the 0 resize() gives them.
            const std::size_t from = std::min(changedFrom, m_signs.size());
            m_signs.resize(size);
            for (std::size_t i = from; i < size; ++i) {
                // A NaN compares false, so it gets 0 like a value at or above zero.
                m_signs[i] = values[i] < 0.0f ? 1 : 0;
            }
        }
    }
}

std::vector<SeriesArray> IndicatorLink::arraysOf(const Drawn& d) const {
    std::vector<SeriesArray> arrays;
    for (int output : d.outputs) {
        arrays.emplace_back(m_computer.output(static_cast<std::size_t>(output)).data());
    }
    if (d.coloredBySign) {
        // To be taken anew after grow(): its resize() can move the signs, which leaves older
        // pointers dangling.
        arrays.emplace_back(m_signs.data());
    }
    return arrays;
}

}  // namespace kestrel
